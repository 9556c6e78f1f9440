// Running one command line through the DOS command interpreter named by COMSPEC.
#pragma once

#include <stdint.h>

#include "platform/services.h"
#include "reminder/text.h"

namespace reradiz {

// The command tail as DOS puts it in the started program's PSP: a count, the
// switch and the command, then CR. At most 124 characters of the command fit.
struct CommandTail {
    uint8_t count;
    uint8_t bytes[129];
};
static_assert(sizeof(CommandTail) == 130, "count, \"/C \", 124 characters, CR and 0");

constexpr uint16_t maxCommandCharacters = 124;

// Finds the COMSPEC entry in the environment block at `environmentSegment`.
// Returns false when there is none; otherwise `path` points at the value, its
// leading blanks skipped, zero-terminated where it stands.
bool findInterpreter(uint16_t environmentSegment, platform::FarPointer* path);

void buildCommandTail(const uint8_t* command, uint16_t length, CommandTail* tail);

// The coprocessor control word to load around a command: `ours` with the
// infinity, reserved and high bits (6, 13, 14, 15) kept from the word found at start.
uint16_t mergeControlWord(uint16_t ours, uint16_t foundAtStart);

// Hands the machine to the interpreter for `command`, waits for it to end and
// takes everything back. The command's storage is given back.
void runCommand(Text command);

}  // namespace reradiz
