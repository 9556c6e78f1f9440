// What the program checks and sets up before its first step.
#pragma once

#include <stdint.h>

namespace reradiz {

enum class StartupFailure : uint8_t { None, OldDos, TooBig, OldProcessor };

// DOS version, then memory, then processor; the first failure is the answer.
// On success the program's block has been grown to `grantedParagraphs`.
StartupFailure runStartupChecks(uint16_t* grantedParagraphs);

// The message for a failed check, "$"-terminated for DOS string output.
const char* startupMessage(StartupFailure failure);

// Grows the block as far as DOS allows: FFFFh paragraphs always fail and report
// the largest size, which is then asked for. Returns the size got.
uint16_t growMemoryBlock();

// Puts timer channel 0 back to its standard 18.2 ticks a second, the rate the
// countdown's pause counts on, and silences the speaker.
void resetTimer();

}  // namespace reradiz
