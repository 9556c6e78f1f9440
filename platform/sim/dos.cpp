/*
 * Carries each DOS request from its start to its recorded reply. The constructor charges the time,
 * answers a waiting Ctrl+C, numbers the call and picks the fault set for that number; `serve` or
 * `serveWithoutFailure` then applies the fault and records the call. The extended error in
 * `DosState` outlives the request: a failure stores it and a success leaves it alone.
 */
#include "platform/sim/dos.h"

#include "platform/sim/clock.h"
#include "platform/sim/files.h"
#include "platform/sim/interrupts.h"
#include "platform/sim/keyboard.h"
#include "platform/sim/pc.h"
#include "platform/sim/teletype.h"

namespace sim::detail {
namespace {

void pressCtrlBreakDuringCall(Pc& pc) {
    // With codes s clocks apart, n of them fall at now, now + s and so on, and the clock then
    // moves to now + n*s, one spacing past the last.
    uint64_t at = pc.clock.now;
    for (uint8_t code : ctrlBreakScanCodes) {
        scheduleEvent(pc.clock, ScheduledEvent{at, EventKind::ScanCode, code, false});
        at += keyCodeSpacingClocks;
    }
    ScopedInterruptFlag enabled(pc.interrupts, true);
    advanceTo(pc, at);
}

constexpr uint8_t ctrlCCharacter = 0x03;
constexpr uint8_t firstVectorInPsp = hardware::Vector::terminateAddress;  // 22h to 24h
constexpr uint8_t lastVectorInPsp = hardware::Vector::criticalError;

// With BREAK=ON DOS looks at the keyboard at every request: a waiting Ctrl+C is
// taken, echoed and handed to interrupt 23h. If the handler asks for it, DOS ends
// the program and puts back the vectors 22h to 24h that the program's PSP kept;
// every other vector stays as the program left it.
void answerWaitingCtrlC(Pc& pc) {
    if (!pc.config.breakChecking) {
        return;
    }
    const std::vector<uint16_t> waiting = waitingKeystrokes(pc.memory);
    // The cast keeps the low byte, the character. Only the oldest keystroke counts, so a Ctrl+C
    // behind another key waits.
    if (waiting.empty() || static_cast<uint8_t>(waiting.front()) != ctrlCCharacter) {
        return;
    }
    // Taken out before the handler runs, or a DOS request made in the handler would find the same
    // key again.
    takeKeystroke(pc.memory);
    for (uint8_t byte : {'^', 'C', '\r', '\n'}) {
        teletypeOut(pc, byte);
    }
    if (ctrlCEndsProgram(pc)) {
        for (int vector = firstVectorInPsp; vector <= lastVectorInPsp; ++vector) {
            pc.memory.setVector(static_cast<uint8_t>(vector), pc.vectorsAtStart[vector]);
        }
        // This leaves the `DosRequest` constructor before the call is counted or recorded.
        throw RunEnd{sim::Ending::CtrlC, 0};
    }
}

}  // namespace

bool dosKnows(const Pc& pc, uint8_t function) {
    constexpr uint8_t firstDos2Function = 0x2F;  // DOS 1 knows only the functions below
    return pc.config.dos.major >= 2 || function < firstDos2Function;
}

DosRequest::DosRequest(Pc& pc, uint8_t function, uint8_t subfunction) : pc_(pc) {
    chargeService(pc);
    answerWaitingCtrlC(pc);
    call.function = function;
    call.subfunction = subfunction;
    unsigned made = ++pc.dos.callsMade[function];
    call.occurrence = made;
    if (pc.hooks.runningStep) {
        call.step = pc.hooks.runningStep();
    }
    // The first match wins. `fault_` points into this vector, so the vector must not change while
    // the request lives.
    for (const DosFault& fault : pc.dos.faults) {
        if (fault.function == function && fault.occurrence == made) {
            fault_ = &fault;
            break;
        }
    }
}

platform::DosReply DosRequest::serve(const std::function<DosOutcome()>& work) {
    if (!dosKnows(pc_, call.function)) {
        return finish(platform::DosReply{true, DosError::invalidFunction});
    }
    if (auto injected = applyFault()) {
        return finish(*injected);
    }
    return finish(work());
}

void DosRequest::serveWithoutFailure(uint16_t result) {
    applyFault();
    call.result = result;
    note(pc_, call);
}

void DosRequest::recordUnanswered() {
    note(pc_, call);
}

std::optional<platform::DosReply> DosRequest::applyFault() {
    if (fault_ == nullptr) {
        return std::nullopt;
    }
    const DosFault& fault = *fault_;
    struck_ = fault_;
    // Cleared so that the fault strikes once; `struck_` keeps it for the work to look at.
    fault_ = nullptr;
    call.faultInjected = true;
    if (fault.ctrlBreak) {
        pressCtrlBreakDuringCall(pc_);
    }
    if (fault.criticalErrorWord) {
        raiseCriticalError(pc_, *fault.criticalErrorWord);
    }
    if (!fault.fails()) {
        return std::nullopt;
    }
    // `fails()` guarantees one of the two. Error 5 with extended error 32 replies 5 and leaves 32
    // for 59h; 32 alone serves as both.
    uint16_t error = fault.error ? *fault.error : *fault.extendedError;
    pc_.dos.extendedError = fault.extendedError ? *fault.extendedError : error;
    // Keeps `finish` from overwriting the extended error just stored with the reply's value.
    injectedError_ = true;
    return platform::DosReply{true, injectedFailureValue ? injectedFailureValue(error) : error};
}

platform::DosReply DosRequest::finish(DosOutcome outcome) {
    const platform::DosReply& reply = outcome.reply;
    if (reply.failed && !injectedError_) {
        pc_.dos.extendedError = outcome.extendedError ? *outcome.extendedError : reply.value;
    }
    call.failed = reply.failed;
    call.result = reply.value;
    note(pc_, call);
    return reply;
}

}  // namespace sim::detail
