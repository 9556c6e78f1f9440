// Keyboard BIOS services, interrupt 16h.
#include "platform/services.h"

namespace platform {

namespace {
namespace Service {
constexpr uint16_t readKey = 0x0000;
constexpr uint16_t keyAvailable = 0x0100;  // ZF clear when a keystroke waits
}  // namespace Service
}  // namespace

bool keystrokeWaiting() {
    uint16_t ax = Service::keyAvailable;
    bool none;
    asm volatile("int $0x16\n\tsetz %b1" : "+a"(ax), "=qm"(none) : : "memory", "cc");
    return !none;
}

uint16_t readKeystroke() {
    uint16_t ax = Service::readKey;
    asm volatile("int $0x16" : "+a"(ax) : : "memory", "cc");
    return ax;
}

}  // namespace platform
