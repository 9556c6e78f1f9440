// CAPTURE.EXE's reach into the machine: the register block of a DOS request and
// memory in other segments, over the assembly routines RERADIZ.EXE uses
// (platform/dos/machine.S) and CAPTURE.EXE's own (capture_machine.S). Its C++ is
// compiled like RERADIZ.EXE's, for an 80286.
#pragma once

#include <stdint.h>

#include "platform/dos/real_mode.h"

extern "C" {
void captureRaiseCriticalError();  // interrupt 24h; the registers after it in captureRegistersAfter
extern uint16_t captureRegistersAfter[9];  // AX BX CX DX SI DI BP DS ES
uint32_t captureListOfLists();             // function 52h: BX in the low word, ES in the high
// Function 40h writing `byteCount` bytes from segment:offset to the handle. Returns
// AX in the low word and the carry flag in the high word.
uint32_t captureWriteFar(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t byteCount);
void capturePokeByte(uint16_t segment, uint16_t offset, uint8_t value);
}

namespace capture::dos {

// A DOS request as CAPTURE.EXE makes it: the registers, and the carry DOS left.
struct DosRegisters : platform::dos::DosRegisters {
    bool carry;
};

inline DosRegisters dosRequest(uint8_t function) {
    return DosRegisters{platform::dos::dosRequest(function), false};
}

inline void callDos(DosRegisters& registers) {
    registers.carry = dosCall(&registers);
}

using platform::dos::offsetOf;

inline uint16_t ourSegment() {
    return dosOurSegment();
}

inline uint8_t peekByte(uint16_t segment, uint16_t offset) {
    return dosPeekByte(segment, offset);
}

inline uint16_t peekWord(uint16_t segment, uint16_t offset) {
    return dosPeekWord(segment, offset);
}

inline void pokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
    capturePokeByte(segment, offset, value);
}

}  // namespace capture::dos
