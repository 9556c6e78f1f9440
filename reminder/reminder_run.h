#pragma once

namespace reradiz {

// The trigger date's run: the reminder file through the command interpreter, the
// title, the countdown on row 2, the final line and the after-command.
void runReminder();

// Waits for 18 changes of the BIOS tick counter, checking for a late numeric
// error after each.
void pauseOneSecond();

}  // namespace reradiz
