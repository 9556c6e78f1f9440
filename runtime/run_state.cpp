#include "runtime/run_state.h"

#include "platform/services.h"

namespace reradiz {

RunState runState;

void raiseRunError(uint8_t number) {
    reportRunError(number, runState.stepLocation);
}

void checkPending(uint16_t location) {
    uint16_t number = runState.pendingError;
    if (number == 0) {
        return;
    }
    runState.pendingError = 0;
    enterStep(location);
    raiseRunError(static_cast<uint8_t>(number));
}

void pollBreak() {
    if (!runState.breakRequested) {
        return;
    }
    runState.breakRequested = 0;
    // Keys typed before the break must not reach the batch file or the prompt.
    while (platform::keystrokeWaiting()) {
        platform::readKeystroke();
    }
    endProgram();
}

void recordOverflow() {
    if (runState.pendingError == 0) {
        runState.pendingError = RunErrorNumber::overflow;
    }
}

}  // namespace reradiz
