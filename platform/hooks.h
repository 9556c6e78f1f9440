// What the platform's interrupt stubs and its entry code call in the core. The stubs
// save the machine state, call one of these, then return or chain on. The core
// defines them; they are declared down here so that no platform needs a header of
// the core.
#pragma once

#include <stdint.h>

#include "platform/services.h"

namespace reradiz {

// The program's entry on a machine whose entry code is compiled: makes the start-up
// checks, then runs the whole program. Never returns.
[[noreturn]] void runProgram();

// The entry once the start-up checks have passed: RERADIZ.EXE's entry code comes
// here after making them itself, before any compiled code runs, and runProgram
// after its own. The interrupt hooks are taken here, after the checks, on both
// machines. Never returns.
[[noreturn]] void runCheckedProgram(uint8_t dosMajor, uint16_t blockParagraphs);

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

// The location of the step that is running, as a run-time error raised now would
// report it; 0 before the first step. For a machine that keeps a record of where
// each request came from.
uint16_t runningStep();

}  // namespace reradiz
