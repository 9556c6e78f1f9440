// The whole program on the simulated PC, on a given day, from the user's folder:
// the run-time error it would show, and the command lines the interpreter gets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"

namespace check {

struct CommandLine {
    std::string interpreter;  // the path COMSPEC names
    std::string text;         // the command tail's characters, "/C TYPE C:\NOTES.TXT"
};

struct ProgramRun {
    uint8_t errorNumber = 0;  // 0: the run ended without a run-time error
    std::optional<uint16_t> location;
    std::string report;  // the report's row as shown, "Error 62 at pgm-ctr: 50"
    std::vector<CommandLine> commands;
    bool ended = false;  // the run came to its end within the time allowed
};

// `folder` is drive C:, `directory` the start directory ("\" or "\WORK").
ProgramRun runProgramOn(const std::string& folder, const std::string& directory,
                        platform::DosDate date);

// What a run-time error number means, in the user's words.
std::string errorMeaning(uint8_t number);
// The step a location belongs to.
std::string stepName(uint16_t location);

}  // namespace check
