// One boot of DOSBox-X for one scenario: the wasm build of the pinned emulators
// package under Node.js (run-dosbox-x.mjs beside this file), with the scenario's
// drive folder as C:, the date set by the shell's DATE and TIME commands, and a
// batch file that starts RERADIZ.EXE.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tests/dosbox/dosbox_session.h"

namespace dosbox {

// CAPTURE.EXE needs an 80286, as RERADIZ.EXE does. On any processor the batch can
// instead start the program itself and have SNAP86.EXE save the screen into
// C:\OUT.BIN afterwards; the return code is then the one DOS kept from the program.
enum class StartedBy : uint8_t { capture, batch };

struct DosboxXRun {
    Outcome outcome;      // as DOSBox's runs give it; the capture is C:\OUT.BIN
    std::string console;  // what went through DOS's console device while the batch ran
    std::optional<int> batchReturnCode;  // the errorlevel the batch left
};

// What is missing from the host for DOSBox-X runs, or "" when all is there.
std::string missingDosboxXTools();

// On the scenario's processor, which must be an 80286 or later for CAPTURE.EXE.
DosboxXRun runInDosboxX(const Scenario& scenario, StartedBy startedBy);

// The batch file the run executes as C:\DXRUN.BAT.
std::string dosboxXBatch(const Scenario& scenario, StartedBy startedBy);

}  // namespace dosbox
