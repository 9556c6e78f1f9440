// What every run of the whole program must leave behind, however it ended: the
// machine as the user had it (vectors, files, cursor, video mode and page, the
// coprocessor's control word, interrupts on, the memory block grown back after
// each command), nothing changed on the disk, nothing stored or written to a port
// where the program has no business. The unit tests check it after every run of the program
// (clean_end_every_run.cpp); the fault sweep and the whole-program fuzzer use it as
// their oracle.
#pragma once

#include <string>
#include <vector>

#include "platform/sim/machine.h"

namespace support {

// Each way the run failed to end cleanly, one line each; empty for a clean end.
// Runs the machine stopped on purpose (stopAtTick, stopAtExec) were cut short, so
// only their stores are judged.
std::vector<std::string> cleanEndFaults(const sim::Machine& machine, const sim::RunResult& result);

// The DOS requests the program documents, as function and subfunction; the open is
// documented for reading only. Anything else could write, create, delete or rename.
bool documentedDosCall(const sim::DosCall& call);

}  // namespace support
