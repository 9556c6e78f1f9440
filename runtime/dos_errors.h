// The one rule that turns a failed DOS request into a run-time error number.
#pragma once

#include <stdint.h>

#include "platform/services.h"

namespace reradiz {

// What is known about a failed request when it is judged.
// The critical-error code is the low 4 bits of what DOS hands the handler in DI.
constexpr uint8_t criticalCodeBits = 0x0F;

struct DosFailure {
    bool criticalErrorSeen;
    uint8_t criticalErrorCode;  // 0 to 15
    uint8_t dosMajor;
    uint16_t requestErrorCode;   // AX as the request returned it
    uint16_t extendedErrorCode;  // from 59h; only looked at under DOS 3 or later
};

uint8_t runErrorFor(const DosFailure& failure);

// Judges the request that just failed, fetching DOS's extended error code where the
// DOS version has one. Call it before any other DOS request.
uint8_t translateDosError(uint16_t requestErrorCode);

// Every DOS request whose failure matters is bracketed by these two: the
// critical-error record is cleared just before the request, and a request during
// which the handler fired counts as failed even when DOS reports success.
void beginDosRequest();
uint16_t requireDosSuccess(platform::DosReply reply);

}  // namespace reradiz
