// The vector table's default owners, the program's hook entries, and the raising of
// interrupts through whatever handler a vector holds.
#pragma once

#include <array>
#include <cstdint>
#include <exception>

#include "platform/services.h"

namespace sim::detail {

struct Pc;

// The processor's interrupt flag is written in one place: the program's CLI and STI
// (setByProgram), or for a stretch in which the machine itself sets it
// (ScopedInterruptFlag).
class InterruptState {
  public:
    bool enabled() const { return enabled_; }
    void setByProgram(bool enabled) { enabled_ = enabled; }

    bool keyboardInService = false;  // delivered, and no end-of-interrupt seen yet
    uint8_t controllerMask = 0;      // port 21h
    int depth = 0;                   // handlers running inside each other

  private:
    friend class ScopedInterruptFlag;
    bool enabled_ = true;
};

// Sets the flag for the guard's lifetime and puts back what was there: a handler
// runs with interrupts off, a started program and a DOS call that waits for a key
// with them on. When the run ends inside, the flag stays as it was at that moment.
class ScopedInterruptFlag {
  public:
    ScopedInterruptFlag(InterruptState& state, bool enabled)
        : state_(state), before_(state.enabled_), exceptions_(std::uncaught_exceptions()) {
        state_.enabled_ = enabled;
    }
    ~ScopedInterruptFlag() {
        if (std::uncaught_exceptions() == exceptions_) {
            state_.enabled_ = before_;
        }
    }
    ScopedInterruptFlag(const ScopedInterruptFlag&) = delete;
    ScopedInterruptFlag& operator=(const ScopedInterruptFlag&) = delete;

  private:
    InterruptState& state_;
    bool before_;
    int exceptions_;
};

platform::FarPointer platformHandler(uint8_t vector);
platform::FarPointer hookEntryFor(uint8_t vector);
std::array<platform::FarPointer, 256> vectorTable(const Pc& pc);
void installPlatformVectors(Pc& pc);

// As the processor does it for INT n or a hardware request: through the table.
void raiseInterrupt(Pc& pc, uint8_t vector);
// Interrupt 23h as DOS calls it after a Ctrl+C: true when the handler asks DOS to
// end the program, as DOS's own does; false when it returned to go on.
bool ctrlCEndsProgram(Pc& pc);
// A hardware keyboard interrupt for a scan code now at port 60h.
void keyboardInterrupt(Pc& pc, uint8_t scanCode);
bool keyboardCanInterrupt(const Pc& pc);
// DOS calls the critical-error handler; returns its action code.
uint8_t raiseCriticalError(Pc& pc, uint16_t errorWord);

}  // namespace sim::detail
