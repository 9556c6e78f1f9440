// The program's sequence: a run's beginning, the main path once the start-up checks
// have passed, and the ways it ends (runtime/run_state.h declares those two).
#pragma once

#include <stdint.h>

namespace reradiz {

// Every piece of run state as on a fresh load: the run-time records, the run's
// values and the control file. Each run begins here, so two runs in one process
// never see each other's state.
void resetRun();

// A fresh run with the interrupt hooks in place: what comes before the start-up
// checks.
void beginRun();

// The main sequence from the console's opening on, once the checks have passed.
[[noreturn]] void runAfterChecks(uint8_t dosMajor, uint16_t blockParagraphs);

}  // namespace reradiz
