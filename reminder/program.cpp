#include "reminder/program.h"

#include "console/console.h"
#include "console/number_text.h"
#include "platform/hooks.h"
#include "platform/services.h"
#include "reminder/closing_screen.h"
#include "reminder/control_file.h"
#include "reminder/reminder_run.h"
#include "reminder/run_values.h"
#include "reminder/startup.h"
#include "reminder/step_location.h"
#include "runtime/interrupt_hooks.h"
#include "runtime/memory_block.h"
#include "runtime/run_state.h"

namespace reradiz {

void endProgram() {
    closeOpenFiles();
    closeConsole();
    // A command leaves our own control word in the coprocessor, which unmasks
    // exceptions that the programs after us do not expect: they get the one found
    // at start.
    if (platform::readCoprocessorControlWord() != startControlWord()) {
        platform::initCoprocessor(startControlWord());
    }
    removeHooks();
    platform::exitProgram(0);
}

void reportRunError(uint8_t number, uint16_t location) {
    closeConsole();
    resetConsoleGeometry();
    console.attribute = startAttribute;
    endLine();
    static const char error[] = "Error";
    static const char atLocation[] = " at pgm-ctr:";
    char digits[numberTextCapacity];
    writeBytes(error, sizeof error - 1);
    digits[0] = ' ';
    writeBytes(digits, static_cast<uint16_t>(1 + formatDigits(number, digits + 1)));
    if (number <= RunErrorNumber::lastWithLocation) {
        writeBytes(atLocation, sizeof atLocation - 1);
        writeBytes(digits, static_cast<uint16_t>(1 + formatDigits(location, digits + 1)));
    }
    endProgram();
}

void resetRun() {
    runState = RunState{};
    runValues = RunValues{};
    resetControlFile();
}

// Both machines come here once the start-up checks have passed, and only then take
// the vectors: RERADIZ.EXE must make its checks before any compiled code runs, the
// hooks among it, and the simulated PC keeps the same order so that it shows the
// same machine. A failed check thus leaves the vectors untouched, and a Ctrl+Break
// pressed during the checks is still the BIOS's and DOS's.
void runCheckedProgram(uint8_t dosMajor, uint16_t blockParagraphs) {
    resetRun();
    installHooks();
    runState.dosMajor = dosMajor;
    openArenaInBlock(blockParagraphs);
    openConsole();
    pollBreak();
    runState.pendingError = 0;
    resetTimer();

    enterStep(StepLocation::captureStartDir);
    runValues.startDir = captureStartDir();
    enterStep(StepLocation::openControlFile);
    openControlFile();
    ControlFile& values = runValues.controlFile;
    enterStep(StepLocation::readDelaySeconds);
    values.delaySeconds = readNumber();
    checkPending(StepLocation::checkAfterDelaySeconds);
    enterStep(StepLocation::readTriggerDate);
    values.triggerDate = readText();
    enterStep(StepLocation::readRunAfter);
    values.runAfter = readText();
    enterStep(StepLocation::buildTodayText);
    runValues.todayText = buildTodayText();

    if (textEquals(view(values.triggerDate), view(runValues.todayText))) {
        runReminder();
    }
    showClosingScreen();
    endProgram();
}

}  // namespace reradiz
