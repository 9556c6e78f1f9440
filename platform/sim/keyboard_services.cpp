// The keyboard BIOS services, interrupt 16h.
#include "platform/services.h"
#include "platform/sim/clock.h"
#include "platform/sim/keyboard.h"
#include "platform/sim/pc.h"

namespace platform {

using namespace sim::detail;

bool keystrokeWaiting() {
    Pc& m = serviceCall();
    return keystrokeAvailable(m.memory);
}

uint16_t readKeystroke() {
    Pc& m = serviceCall();
    // The BIOS waits for a key: let virtual time run to each coming event in turn.
    while (!keystrokeAvailable(m.memory)) {
        if (m.clock.reached >= m.clock.events.size()) {
            throw RunEnd{sim::Ending::Stalled, 0};
        }
        advanceTo(m, m.clock.events[m.clock.reached].clock);
    }
    return takeKeystroke(m.memory);
}

}  // namespace platform
