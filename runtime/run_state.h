// The run's asynchronous records and the operations that act on them: the raised
// run-time error, Ctrl+Break and the late numeric error.
#pragma once

#include <stdint.h>

namespace reradiz {

namespace RunErrorNumber {
constexpr uint8_t noInterpreter = 5;
constexpr uint8_t argumentOutOfRange = 5;  // a colour or position the console cannot take
constexpr uint8_t overflow = 6;
constexpr uint8_t outOfMemory = 7;
constexpr uint8_t textTooLong = 15;
constexpr uint8_t noValueLeft = 62;
constexpr uint8_t lastWithLocation = 240;
}  // namespace RunErrorNumber

struct RunState {
    uint16_t stepLocation;
    // Written by the interrupt hooks, read by the polling points.
    volatile uint16_t pendingError;
    volatile uint8_t breakRequested;
    // The critical-error handler's record: whether it fired since the last DOS
    // request began, and the low 4 bits of the code DOS handed it.
    volatile uint8_t criticalErrorSeen;
    volatile uint8_t criticalErrorCode;
    uint8_t dosMajor;
};

extern RunState runState;

inline void enterStep(uint16_t location) {
    runState.stepLocation = location;
}

// Raises run-time error `number` at the running step: reports it and ends the run.
[[noreturn]] void raiseRunError(uint8_t number);

// Raises the waiting numeric error, if any, at `location`.
void checkPending(uint16_t location);

// Ends the run if Ctrl+Break was pressed since the last poll.
void pollBreak();

// What the numeric-exception hook does: keeps the first overflow until a check.
void recordOverflow();

// The two ends of a run. The program's own sequence provides them: the report of a
// run-time error, and the end that gives the machine back and returns to DOS.
[[noreturn]] void reportRunError(uint8_t number, uint16_t location);
[[noreturn]] void endProgram();

}  // namespace reradiz
