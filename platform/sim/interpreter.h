// The stand-in command interpreter that load-and-execute starts: "/C " and one
// command line, TYPE and ECHO built in, other commands scripted by the test.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/sim/machine.h"

namespace sim::detail {

struct Pc;

// Virtual time the interpreter takes to load and start, and to end.
constexpr uint64_t interpreterStartClocks = 16384;
constexpr uint64_t interpreterEndClocks = 4096;

struct InterpreterState {
    std::map<std::string, CommandScript> scripts;  // by command name in upper case
    std::optional<uint16_t> loadFailure;
};

// Runs the interpreter on the command tail's characters (after the count byte, up
// to the CR).
void runInterpreter(Pc& pc, const std::string& commandText);

}  // namespace sim::detail
