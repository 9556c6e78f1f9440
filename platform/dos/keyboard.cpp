// Keyboard BIOS services, interrupt 16h.
#include "platform/dos/real_mode.h"
#include "platform/services.h"

namespace platform {

bool keystrokeWaiting() {
    return dosKeystrokeWaiting();
}

uint16_t readKeystroke() {
    return dosReadKeystroke();
}

}  // namespace platform
