// I/O ports and the processor's interrupt flag.
#include "platform/dos/real_mode.h"
#include "platform/services.h"

namespace platform {

uint8_t inPort(uint16_t port) {
    return dosInPort(port);
}

void outPort(uint16_t port, uint8_t value) {
    dosOutPort(port, value);
}

void disableInterrupts() {
    dosDisableInterrupts();
}

void enableInterrupts() {
    dosEnableInterrupts();
}

}  // namespace platform
