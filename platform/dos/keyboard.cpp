// Keyboard BIOS services, interrupt 16h.
#include "platform/dos_functions.h"
#include "platform/hardware.h"
#include "platform/services.h"

namespace platform {

namespace {
uint16_t request(uint8_t service) {
    return static_cast<uint16_t>(service << 8);
}
}  // namespace

bool keystrokeWaiting() {
    uint16_t ax = request(KeyboardService::keyAvailable);
    bool none;  // ZF is clear when a keystroke waits
    asm volatile("int %[bios]\n\tsetz %b1"
                 : "+a"(ax), "=qm"(none)
                 : [bios] "i"(hardware::Vector::keyboardBios)
                 : "memory", "cc");
    return !none;
}

uint16_t readKeystroke() {
    uint16_t ax = request(KeyboardService::readKey);
    asm volatile("int %[bios]"
                 : "+a"(ax)
                 : [bios] "i"(hardware::Vector::keyboardBios)
                 : "memory", "cc");
    return ax;
}

}  // namespace platform
