// The vector table's default owners, the program's hook entries, and the raising of
// interrupts through whatever handler a vector holds.
#pragma once

#include <array>
#include <cstdint>

#include "platform/services.h"

namespace sim::detail {

struct Pc;

struct InterruptState {
    bool enabled = true;
    bool keyboardInService = false;  // delivered, and no end-of-interrupt seen yet
    uint8_t controllerMask = 0;      // port 21h
    int depth = 0;                   // handlers running inside each other
};

platform::FarPointer platformHandler(uint8_t vector);
platform::FarPointer hookEntryFor(uint8_t vector);
std::array<platform::FarPointer, 256> vectorTable(const Pc& pc);
void installPlatformVectors(Pc& pc);

// As the processor does it for INT n or a hardware request: through the table.
void raiseInterrupt(Pc& pc, uint8_t vector);
// A hardware keyboard interrupt for a scan code now at port 60h.
void keyboardInterrupt(Pc& pc, uint8_t scanCode);
bool keyboardCanInterrupt(const Pc& pc);
// DOS calls the critical-error handler; returns its action code.
uint8_t raiseCriticalError(Pc& pc, uint16_t errorWord);

}  // namespace sim::detail
