// I/O ports and the processor's interrupt flag.
#include "platform/services.h"

namespace platform {

uint8_t inPort(uint16_t port) {
    uint8_t value;
    asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

void outPort(uint16_t port, uint8_t value) {
    asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port));
}

void disableInterrupts() {
    asm volatile("cli" : : : "memory");
}

void enableInterrupts() {
    asm volatile("sti" : : : "memory");
}

}  // namespace platform
