// The run's asynchronous records and the operations that act on them: the raised
// run-time error, Ctrl+Break and the late numeric error.
#pragma once

#include <stdint.h>

namespace reradiz {

// Where each step that can fail reports itself. The numbers rise in the order the
// steps run; the report shows them after " at pgm-ctr:".
namespace StepLocation {
constexpr uint16_t captureStartDir = 10;
constexpr uint16_t openControlFile = 20;
constexpr uint16_t readDelaySeconds = 30;
constexpr uint16_t checkAfterDelaySeconds = 40;
constexpr uint16_t readTriggerDate = 50;
constexpr uint16_t readRunAfter = 60;
constexpr uint16_t buildTodayText = 70;
constexpr uint16_t readAfterCommand = 80;
constexpr uint16_t readReminderFile = 90;
constexpr uint16_t closeControlFile = 100;
constexpr uint16_t joinTypeAndStartDir = 110;
constexpr uint16_t joinReminderFile = 120;
constexpr uint16_t runTypeCommand = 130;
constexpr uint16_t checkAfterTypeCommand = 140;
constexpr uint16_t checkDuringPause = 150;
constexpr uint16_t runAfterCommand = 160;
constexpr uint16_t checkAfterAfterCommand = 170;
}  // namespace StepLocation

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

}  // namespace reradiz
