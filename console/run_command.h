// Handing the machine to the command interpreter for one command line and taking
// it back afterwards: memory, coprocessor, hooks and console.
#pragma once

#include <stdint.h>

#include "runtime/text.h"

namespace reradiz {

// The coprocessor control word to load around a command: `ours` with the
// infinity, reserved and high bits (6, 13, 14, 15) kept from the word found at start.
uint16_t mergeControlWord(uint16_t ours, uint16_t foundAtStart);

// Runs `command` through the interpreter named by COMSPEC, waits for it to end and
// takes everything back. The command's storage is given back.
void runCommand(Text command);

}  // namespace reradiz
