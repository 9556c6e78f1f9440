#include "platform/sim/dos.h"

#include "platform/sim/clock.h"
#include "platform/sim/files.h"
#include "platform/sim/interrupts.h"
#include "platform/sim/pc.h"

namespace sim::detail {
namespace {

constexpr uint8_t ctrlBreakCodes[] = {0x1D, 0x46, 0xC6, 0x9D};

void pressCtrlBreakDuringCall(Pc& pc) {
    uint64_t at = pc.clock.now;
    for (uint8_t code : ctrlBreakCodes) {
        scheduleEvent(pc.clock, ScheduledEvent{at, EventKind::ScanCode, code, false});
        at += keyCodeSpacingClocks;
    }
    bool wasEnabled = pc.interrupts.enabled;
    pc.interrupts.enabled = true;
    advanceTo(pc, at);
    pc.interrupts.enabled = wasEnabled;
}

}  // namespace

DosRequest::DosRequest(Pc& pc, uint8_t function, uint8_t subfunction) : pc_(pc) {
    chargeService(pc);
    call.function = function;
    call.subfunction = subfunction;
    unsigned made = ++pc.dos.callsMade[function];
    for (const DosFault& fault : pc.dos.faults) {
        if (fault.function == function && fault.occurrence == made) {
            fault_ = &fault;
            break;
        }
    }
}

std::optional<platform::DosReply> DosRequest::injectedFailure() {
    if (fault_ == nullptr) {
        return std::nullopt;
    }
    const DosFault& fault = *fault_;
    fault_ = nullptr;
    call.faultInjected = true;
    if (fault.ctrlBreak) {
        pressCtrlBreakDuringCall(pc_);
    }
    if (fault.criticalErrorWord) {
        raiseCriticalError(pc_, *fault.criticalErrorWord);
    }
    if (!fault.error && !fault.extendedError) {
        return std::nullopt;
    }
    uint16_t error = fault.error ? *fault.error : *fault.extendedError;
    pc_.dos.extendedError = fault.extendedError ? *fault.extendedError : error;
    injectedError_ = true;
    return platform::DosReply{true, error};
}

platform::DosReply DosRequest::finish(platform::DosReply reply,
                                      std::optional<uint16_t> extendedError) {
    if (reply.failed && !injectedError_) {
        pc_.dos.extendedError = extendedError ? *extendedError : reply.value;
    }
    call.failed = reply.failed;
    call.result = reply.value;
    note(pc_, call);
    return reply;
}

void DosRequest::finishPlain(uint16_t result) {
    injectedFailure();
    call.result = result;
    note(pc_, call);
}

platform::DosReply DosRequest::unknownToThisDos() {
    return finish(platform::DosReply{true, DosError::invalidFunction});
}

bool dosKnows(const Pc& pc, uint8_t function) {
    constexpr uint8_t firstDos2Function = 0x2F;
    return pc.config.dos.major >= 2 || function < firstDos2Function;
}

}  // namespace sim::detail
