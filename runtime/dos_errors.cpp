#include "runtime/dos_errors.h"

#include "runtime/run_state.h"

namespace reradiz {
namespace {

// Indexed by DOS error code 0 to 18, then by 19 + critical-error code 0 to 15.
// clang-format off
constexpr uint8_t runErrorByEntry[35] = {
    // DOS error codes 0 to 18
    51, 75, 53, 76, 67, 75, 51, 242, 7, 242, 242, 51, 51, 51, 68, 68, 75, 74, 53,
    // critical-error codes 0 to 12
    70, 68, 71, 51, 72, 51, 72, 72, 72, 27, 72, 72, 57,
    // critical-error codes 13 to 15
    51, 51, 51,
};
// clang-format on

constexpr uint16_t lastDos2Entry = 18;
constexpr uint16_t criticalBase = 19;
constexpr uint16_t lastExtendedEntry = 31;
constexpr uint16_t lastSharingCode = 33;  // 32 sharing and 33 lock violation
constexpr uint8_t sharingViolation = 70;
constexpr uint8_t accessDenied = 75;
constexpr uint8_t firstDosWithExtendedError = 3;  // function 59h

}  // namespace

uint8_t runErrorFor(const DosFailure& failure) {
    if (failure.criticalErrorSeen) {
        return runErrorByEntry[criticalBase + (failure.criticalErrorCode & criticalCodeBits)];
    }
    if (failure.dosMajor >= firstDosWithExtendedError) {
        uint16_t code = failure.extendedErrorCode;
        if (code <= lastExtendedEntry) {
            return runErrorByEntry[code];
        }
        return code <= lastSharingCode ? sharingViolation : accessDenied;
    }
    uint16_t code = failure.requestErrorCode;
    return runErrorByEntry[code <= lastDos2Entry ? code : criticalBase];
}

uint8_t translateDosError(uint16_t requestErrorCode) {
    DosFailure failure{};
    failure.criticalErrorSeen = runState.criticalErrorSeen != 0;
    failure.criticalErrorCode = runState.criticalErrorCode;
    failure.dosMajor = runState.dosMajor;
    failure.requestErrorCode = requestErrorCode;
    // A critical error decides the number on its own; 59h is asked only when it
    // is needed, so that it still describes the request being judged.
    if (!failure.criticalErrorSeen && failure.dosMajor >= firstDosWithExtendedError) {
        failure.extendedErrorCode = platform::getExtendedError();
    }
    return runErrorFor(failure);
}

void beginDosRequest() {
    runState.criticalErrorSeen = 0;
}

uint16_t requireDosSuccess(platform::DosReply reply) {
    if (reply.failed || runState.criticalErrorSeen) {
        raiseRunError(translateDosError(reply.value));
    }
    return reply.value;
}

}  // namespace reradiz
