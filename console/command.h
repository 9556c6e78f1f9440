// The command itself: the interpreter COMSPEC names, the command tail and the
// load-and-execute parameter block that hand it one command line.
#pragma once

#include <stdint.h>

#include "platform/services.h"
#include "runtime/text.h"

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

void buildCommandTail(const char* command, uint16_t length, CommandTail* tail);

// What DOS's load-and-execute call is given for one command.
struct PreparedCommand {
    platform::FarPointer interpreterPath;
    const platform::ExecParameterBlock* parameterBlock;
};

// Finds the interpreter (run-time error 5 when COMSPEC names none, before anything
// else is touched), lays out the tail and the block in the command's scratch
// space, and gives the command's own storage back.
PreparedCommand prepareCommand(Text command);

}  // namespace reradiz
