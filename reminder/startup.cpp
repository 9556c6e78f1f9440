#include "reminder/startup.h"

#include "platform/hardware.h"
#include "platform/services.h"

namespace reradiz {

void resetTimer() {
    // Start on a tick boundary, so the reprogramming does not cut a tick short.
    uint16_t ticks = platform::readTickCounter();
    while (platform::readTickCounter() == ticks) {
    }
    using namespace hardware;
    uint8_t control = platform::inPort(Port::systemControl);
    platform::outPort(Port::systemControl, static_cast<uint8_t>(control & ~speakerBits));
    platform::disableInterrupts();
    platform::outPort(Port::timerCommand, timerChannel0Mode3);
    // A divisor of 0 counts 65536 clocks.
    platform::outPort(Port::timerChannel0, 0);
    platform::outPort(Port::timerChannel0, 0);
    platform::enableInterrupts();
}

}  // namespace reradiz
