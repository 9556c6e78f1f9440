// The values a run works with: the five read from RERADIZ.CTL, and the two the
// program makes itself, the start directory and today's date.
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

// The current drive and directory, as TYPE is to be given the reminder file's path.
Text captureStartDir();
// DOS's date as "MM-DD-YYYY", the form triggerDate is compared in.
Text buildTodayText();

}  // namespace reradiz
