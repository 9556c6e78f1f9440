// The program's spine: start-up, the main sequence and the ways it ends.
#pragma once

#include <stdint.h>

#include "runtime/text.h"

namespace reradiz {

// The values read from RERADIZ.CTL, in file order.
struct ControlFile {
    int16_t delaySeconds;
    Text triggerDate;
    Text runAfter;
    Text afterCommand;
    Text reminderFile;
};

struct RunValues {
    ControlFile controlFile;
    Text startDir;   // "C:\WORK", or "C:\" at the root
    Text todayText;  // "MM-DD-YYYY"
};

extern RunValues runValues;

// Every piece of run state as on a fresh load: the run-time records, the run's
// values and the control file. Each run begins here, so two runs in one process
// never see each other's state.
void resetRun();

// A fresh run with the interrupt hooks in place: what comes before the start-up
// checks.
void beginRun();

// The main sequence from the console's opening on, once the checks have passed.
[[noreturn]] void runAfterChecks(uint8_t dosMajor, uint16_t blockParagraphs);

bool textEquals(ConstText left, ConstText right);

Text captureStartDir();
Text buildTodayText();

}  // namespace reradiz
