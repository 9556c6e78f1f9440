// The start-up checks in compiled code (startup_checks.h), and the entry of a
// machine that runs them here. RERADIZ.EXE leaves this file out: its checks must run before any
// 80286 code, so platform/dos/startup.S makes them in 8086 instructions, on the terms of
// platform/startup_rules.h, and enters at runCheckedProgram. Nothing else of the
// program calls into this file, and the DOS platform has no probes for it, so a
// build that ran the checks twice would not link.
#include "reminder/startup_checks.h"

#include "platform/hardware.h"
#include "platform/hooks.h"
#include "platform/services.h"
#include "reminder/program.h"
#include "runtime/memory_block.h"

namespace reradiz {

ProcessorClass classifyProcessor() {
    // An 8086 or 80186 pushes SP after decrementing it.
    platform::StackPushProbe push = platform::probeStackPush();
    if (push.poppedValue != push.stackPointer) {
        return ProcessorClass::i8086;
    }
    // An 80286 in real mode keeps flags bits 12-14 clear; an 80386 lets them be set.
    if ((platform::probeUpperFlags() & hardware::upperFlagsBits) == 0) {
        return ProcessorClass::i80286;
    }
    return ProcessorClass::i80386;
}

StartupFailure runStartupChecks(StartupGrant* grant) {
    grant->dosMajor = platform::getDosVersion().major;
    if (grant->dosMajor < lowestDosMajor) {
        return StartupFailure::OldDos;
    }
    grant->blockParagraphs = growMemoryBlock(platform::loadedBlockParagraphs());
    if (grant->blockParagraphs < platform::imageParagraphs()) {
        return StartupFailure::TooBig;
    }
    if (classifyProcessor() < processorFloor) {
        return StartupFailure::OldProcessor;
    }
    return StartupFailure::None;
}

const char* startupMessage(StartupFailure failure) {
#define RERADIZ_STARTUP_TEXT(name, text) text,
    static const char* const messages[] = {RERADIZ_STARTUP_MESSAGES(RERADIZ_STARTUP_TEXT) "$"};
#undef RERADIZ_STARTUP_TEXT
    return messages[static_cast<uint8_t>(failure)];
}

// The checks come before the hooks, as RERADIZ.EXE must have them (program.cpp).
// Many runs share one process here, so the run state is fresh before the checks
// already, as it is at every load of RERADIZ.EXE.
void runProgram() {
    resetRun();
    StartupGrant grant{};
    StartupFailure failure = runStartupChecks(&grant);
    if (failure != StartupFailure::None) {
        platform::writeDosString(startupMessage(failure));
        platform::terminateProgram();
    }
    runCheckedProgram(grant.dosMajor, grant.blockParagraphs);
}

}  // namespace reradiz
