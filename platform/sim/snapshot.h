// The machine after a run as plain text: screen, attributes, cursor, shape, the
// return code and the load-and-execute calls. The scenario runner prints it, and
// golden-screen tests compare it.
#pragma once

#include <string>

#include "platform/sim/machine.h"

namespace sim {

std::string snapshotText(const Machine& machine, const RunResult& result);
// One line per DOS request in the record, for following a run by eye.
std::string dosTraceText(const Machine& machine);

}  // namespace sim
