/*
 * Does the work of a matching date: it reads the last two control-file values, types the reminder
 * file through the command interpreter, counts down and, unless told not to, runs the
 * after-command. It relies on runAfterChecks having read the earlier values, since the file is
 * read strictly forward.
 */
#include "reminder/reminder_run.h"

#include "console/console.h"
#include "console/run_command.h"
#include "platform/hardware.h"
#include "platform/services.h"
#include "reminder/closing_art.h"
#include "reminder/control_file.h"
#include "reminder/run_values.h"
#include "reminder/step_location.h"
#include "runtime/run_state.h"
#include "runtime/text_arena.h"

namespace reradiz {
namespace {

// One second of ticks at the standard rate, rounded: 18.2065 gives 18.
constexpr uint16_t ticksPerSecond =
    static_cast<uint16_t>((hardware::timerInputHz + hardware::ticksPerSecondDivisor / 2) /
                          hardware::ticksPerSecondDivisor);
static_assert(ticksPerSecond == 18, "the pause counts 18 ticks");

constexpr int16_t countdownRow = 2;

void writeDelayLine(int16_t count, ConstText ending) {
    moveCursor(countdownRow, 1);
    writeText(literal("Delaying "));
    writeNumber(count);
    writeText(ending);
    endLine();
}

}  // namespace

// Any change of the counter counts as a tick, so its wrap to 0 does no harm. The first tick may
// already be partly over, and 18 ticks fall just short of a second: 600 counts end about 7 seconds
// early.
void pauseOneSecond() {
    for (uint16_t ticks = ticksPerSecond; ticks > 0; --ticks) {
        uint16_t seen = platform::readTickCounter();
        while (platform::readTickCounter() == seen) {
        }
        checkPending(StepLocation::checkDuringPause);
    }
}

void runReminder() {
    ControlFile& values = runValues.controlFile;
    enterStep(StepLocation::readAfterCommand);
    // The after-command is used last but stands before the reminder file in the control file, so
    // these two reads cannot be swapped.
    values.afterCommand = readText();
    enterStep(StepLocation::readReminderFile);
    values.reminderFile = readText();
    enterStep(StepLocation::closeControlFile);
    // Closed here so that neither command runs while the handle is still open.
    closeControlFile();

    clearScreen();
    enterStep(StepLocation::joinTypeAndStartDir);
    Text typeAndDir = joinTexts(literal("TYPE "), view(runValues.startDir));
    enterStep(StepLocation::joinReminderFile);
    Text typeCommand = joinTexts(view(typeAndDir), view(values.reminderFile));
    // The second join reads this text through a view, so it can be released only now.
    releaseText(typeAndDir);
    enterStep(StepLocation::runTypeCommand);
    runCommand(typeCommand);
    checkPending(StepLocation::checkAfterTypeCommand);

    setColors(Colour::white, Colour::red);
    writeText(titleLine);
    endLine();
    // The countdown's ending is the start of the last line's: one string holds both.
    constexpr ConstText doneEnding = literal(" Seconds ALL DONE!!!!!!!!! Call PELU Today");
    constexpr ConstText countdownEnding{doneEnding.bytes, sizeof " Seconds" - 1};
    // A delay of 3 shows 3, 2 and 1, and the final line shows 0. A zero or negative delay skips
    // the loop and appears unchanged in the final line.
    while (values.delaySeconds > 0) {
        writeDelayLine(values.delaySeconds, countdownEnding);
        --values.delaySeconds;
        pauseOneSecond();
    }
    setColors(Colour::yellow, Colour::magenta);
    writeDelayLine(values.delaySeconds, doneEnding);

    // Only an exact "N" suppresses the command; "n" or an empty value lets it run.
    if (!textEquals(view(values.runAfter), literal("N"))) {
        enterStep(StepLocation::runAfterCommand);
        runCommand(values.afterCommand);
        checkPending(StepLocation::checkAfterAfterCommand);
    }
}

}  // namespace reradiz
