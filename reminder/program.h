// The program's sequence. Its entries are in platform/hooks.h, where the platforms
// find them; its two ends, the report of a run-time error and the end of the
// program, are declared in runtime/run_state.h.
#pragma once

namespace reradiz {

// Every piece of run state as on a fresh load: the run-time records, the run's
// values and the control file. Each run begins here, so two runs in one process
// never see each other's state.
void resetRun();

}  // namespace reradiz
