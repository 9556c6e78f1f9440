// What the platform's interrupt stubs and its entry code call in the core. The stubs
// save the machine state, call one of these, then return or chain on.
#pragma once

#include <stdint.h>

#include "platform/services.h"

namespace reradiz {

// Vectors the program takes over at start and gives back at its end.
namespace Vector {
constexpr uint8_t divideError = 0x00;
constexpr uint8_t nonMaskable = 0x02;  // the coprocessor reports its exceptions here
constexpr uint8_t overflow = 0x04;
constexpr uint8_t keyboard = 0x09;
constexpr uint8_t criticalError = 0x24;
constexpr uint8_t firstEmulator = 0x34;  // 34h to 3Eh: numeric operations done in software
constexpr uint8_t lastEmulator = 0x3E;
}  // namespace Vector

// The program's entry: runs the whole program and never returns.
[[noreturn]] void runProgram();

enum class KeyboardOutcome : uint8_t { Consumed, PassOn };

// Interrupt 09h. The scan code is waiting at port 60h. PassOn means: chain to the
// saved vector, so the BIOS sees the key as if the program were not there.
KeyboardOutcome keyboardHook();

// Interrupt 24h. `errorWord` is DI as DOS hands it over. Returns the action code for
// AL: always 0, ignore.
uint8_t criticalErrorHook(uint16_t errorWord);

// Interrupts 00h, 02h and 04h: a numeric operation overflowed its target.
// Interrupts 34h to 3Eh need no decision: the program does no floating-point work,
// so their stubs only return.
void numericExceptionHook();

// The handler a hook replaced, for stubs that chain.
platform::FarPointer savedVector(uint8_t vector);

}  // namespace reradiz
