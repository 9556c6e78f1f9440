// The start-up checks in compiled code, for a machine whose entry is compiled code;
// RERADIZ.EXE makes them in startup.S before any compiled code runs, and links
// none of these.
#pragma once

#include <stdint.h>

#include "platform/startup_rules.h"

namespace reradiz {

#define RERADIZ_STARTUP_FAILURE(name, text) name,
enum class StartupFailure : uint8_t { RERADIZ_STARTUP_MESSAGES(RERADIZ_STARTUP_FAILURE) None };
#undef RERADIZ_STARTUP_FAILURE

// Processors by their number, as the start-up checks tell them apart.
enum class ProcessorClass : uint16_t { i8086 = 86, i80286 = 286, i80386 = 386 };
constexpr ProcessorClass processorFloor = static_cast<ProcessorClass>(RERADIZ_PROCESSOR_FLOOR);
constexpr uint8_t lowestDosMajor = RERADIZ_LOWEST_DOS_MAJOR;

// What the start-up checks found on a machine that passed them.
struct StartupGrant {
    uint8_t dosMajor;
    uint16_t blockParagraphs;  // the program's block, grown as far as DOS allows
};

// DOS version, then memory, then processor; the first failure is the answer.
// On success the program's block has been grown and `grant` says to what.
StartupFailure runStartupChecks(StartupGrant* grant);

// The processor the two probes of the platform point to.
ProcessorClass classifyProcessor();

// The message for a failed check, "$"-terminated for DOS string output.
const char* startupMessage(StartupFailure failure);

}  // namespace reradiz
