// What the DOS implementation of the services shares: the machine's fixed
// addresses and the few instruction sequences that reach memory outside our own
// segment. Compiled code never touches FS, so FS is ours for every far access.
#pragma once

#include <stdint.h>

#include "platform/hardware.h"
#include "platform/services.h"

namespace platform::dos {

constexpr uint16_t vectorTableSegment = 0x0000;
constexpr uint16_t biosDataSegment = hardware::BiosData::segment;

inline uint16_t ourSegment() {
    uint16_t segment;
    asm("movw %%ds, %0" : "=r"(segment));
    return segment;
}

inline uint8_t peekByte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

inline uint16_t peekWord(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %0"
                 : "=r"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

inline void pokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("movw %w0, %%fs\n\tmovb %b1, %%fs:(%k2)"
                 :
                 : "r"(segment), "q"(value), "r"(static_cast<uint32_t>(offset))
                 : "memory");
}

inline void pokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("movw %w0, %%fs\n\tmovw %w1, %%fs:(%k2)"
                 :
                 : "r"(segment), "r"(value), "r"(static_cast<uint32_t>(offset))
                 : "memory");
}

// The registers of an interrupt 21h request, before and after. DS and ES stay our
// segment, which is where every buffer and name of the program lies. SI and DI
// are only declared as changed, so no request has to set them first: no request
// reads them back, and the one that takes SI (47h) gives it itself.
struct DosRegisters {
    uint16_t ax;
    uint16_t bx;
    uint16_t cx;
    uint16_t dx;
    bool carry;
};

inline void callDos(DosRegisters& registers) {
    // DOS reports a failure in the carry flag. Taken as a flag output it needs no
    // register (the request holds nearly all of them) and no memory, so the request
    // stays in registers and the caller branches on the flag itself.
    asm volatile("int %[dos]"
                 : "+a"(registers.ax), "+b"(registers.bx), "+c"(registers.cx), "+d"(registers.dx),
                   "=@ccc"(registers.carry)
                 : [dos] "i"(hardware::Vector::dos)
                 : "memory", "cc", "esi", "edi");
}

inline DosRegisters dosRequest(uint8_t function) {
    return DosRegisters{static_cast<uint16_t>(function << 8), 0, 0, 0, false};
}

inline DosReply replyOf(const DosRegisters& registers, uint16_t successValue) {
    if (registers.carry)
        return DosReply{true, registers.ax};
    return DosReply{false, successValue};
}

inline uint16_t offsetOf(const void* object) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(object));
}

}  // namespace platform::dos
