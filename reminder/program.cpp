/*
 * Takes one run from its reset to the exit: it sizes the text arena, reads the delay, trigger date
 * and run-after value, and compares the trigger date with today's. Only a match leads to
 * runReminder, which reads the remaining values; both paths then show the closing screen and
 * finish in endProgram. runValues carries the values from step to step, and enterStep sets the
 * location beforehand so that a failure can be reported with it.
 */
#include "reminder/program.h"

#include "console/console.h"
#include "console/number_text.h"
#include "platform/hardware.h"
#include "platform/hooks.h"
#include "platform/services.h"
#include "reminder/closing_screen.h"
#include "reminder/control_file.h"
#include "reminder/interrupt_hooks.h"
#include "reminder/reminder_run.h"
#include "reminder/startup.h"
#include "reminder/step_location.h"
#include "runtime/dos_errors.h"
#include "runtime/run_state.h"
#include "runtime/text_arena.h"

namespace reradiz {

RunValues runValues;

namespace {

constexpr uint16_t directoryBufferBytes = 64;
constexpr uint16_t todayTextBytes = 10;
constexpr uint16_t firstYear2000 = 2000;
constexpr uint16_t firstYear1900 = 1900;
constexpr uint16_t yearsInCentury = 100;
constexpr uint16_t tinyModelParagraphs = 0x1000;  // one 64 KiB segment holds everything

// The text arena is whatever of our one segment DOS granted beyond the image.
uint16_t arenaCapacityFor(uint16_t blockParagraphs) {
    // The cap keeps the byte count within 16 bits: an image of 400h paragraphs in a 1000h block
    // leaves C00h paragraphs, or 49152 bytes. A block no larger than the image gives an arena of 0
    // bytes.
    uint16_t usable = blockParagraphs < tinyModelParagraphs ? blockParagraphs : tinyModelParagraphs;
    uint16_t image = platform::imageParagraphs();
    return usable <= image ? 0 : static_cast<uint16_t>((usable - image) * hardware::paragraphBytes);
}

// Needs a value below 100: 7 gives "07", while 100 would put a byte past '9' in the first place.
void putTwoDigits(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>('0' + value / 10);
    out[1] = static_cast<uint8_t>('0' + value % 10);
}

}  // namespace

// The match is exact in case, blanks and length, so a trigger date of "3-7-2024" does not equal
// "03-07-2024".
bool textEquals(ConstText left, ConstText right) {
    uint16_t shorter = left.length < right.length ? left.length : right.length;
    for (uint16_t i = 0; i < shorter; ++i) {
        if (left.bytes[i] != right.bytes[i]) {
            return false;
        }
    }
    return left.length == right.length;
}

Text captureStartDir() {
    uint8_t drive = platform::getCurrentDrive();
    Text dir = allocateText(3 + directoryBufferBytes);
    dir.bytes[0] = static_cast<uint8_t>('A' + drive);
    dir.bytes[1] = ':';
    dir.bytes[2] = '\\';
    char* path = reinterpret_cast<char*>(dir.bytes + 3);
    beginDosRequest();
    // DOS counts drives from 0 when it names the current one but from 1 here, where 0 would mean
    // the default: C: is 2 above and 3 in this call. The path comes back without drive or leading
    // backslash, hence the three bytes written first.
    requireDosSuccess(platform::getCurrentDirectory(static_cast<uint8_t>(drive + 1), path));
    uint16_t length = 0;
    // The bound ends the scan inside the buffer even if no zero byte turns up. In a root directory
    // the path is empty and the text is just "C:\".
    while (length < directoryBufferBytes - 1 && path[length] != 0) {
        ++length;
    }
    shortenLastText(dir, static_cast<uint16_t>(3 + length));
    return dir;
}

Text buildTodayText() {
    platform::DosDate date = platform::getDate();
    Text today = allocateText(todayTextBytes);
    // The form is MM-DD-YYYY: 1999 splits into 19 and 99, 2024 into 20 and 24.
    bool newCentury = date.year >= firstYear2000;
    putTwoDigits(today.bytes, date.month);
    today.bytes[2] = '-';
    putTwoDigits(today.bytes + 3, date.day);
    today.bytes[5] = '-';
    uint16_t century = newCentury ? firstYear2000 : firstYear1900;
    putTwoDigits(today.bytes + 6, static_cast<uint16_t>(century / yearsInCentury));
    // Years DOS cannot report wrap into two digits rather than spill over.
    putTwoDigits(today.bytes + 8, static_cast<uint16_t>((date.year - century) % yearsInCentury));
    return today;
}

void endProgram() {
    closeOpenFiles();
    closeConsole();
    // A command leaves our own control word in the coprocessor, which unmasks
    // exceptions that the programs after us do not expect: they get the one found
    // at start.
    if (platform::readCoprocessorControlWord() != startControlWord()) {
        platform::initCoprocessor(startControlWord());
    }
    // The hooks go last, so a critical error while the file is being closed still meets
    // criticalErrorHook, which answers ignore.
    removeHooks();
    platform::exitProgram(0);
}

// Error 62 at step 30 prints "Error 62 at pgm-ctr: 30"; numbers above 240 print without a
// location. The blank in digits[0] serves both numbers. closeConsole runs again in endProgram, and
// the exit code is 0 here too.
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

// Resetting the control file forgets its handle without closing it, so this belongs before the
// open.
void resetRun() {
    runState = RunState{};
    runValues = RunValues{};
    resetControlFile();
}

void beginRun() {
    // The reset comes first because the hooks write into runState; done later, it could wipe out
    // an event already recorded.
    resetRun();
    installHooks();
}

void runCheckedProgram(uint8_t dosMajor, uint16_t blockParagraphs) {
    beginRun();
    runAfterChecks(dosMajor, blockParagraphs);
}

void runAfterChecks(uint8_t dosMajor, uint16_t blockParagraphs) {
    runState.dosMajor = dosMajor;
    openArena(platform::spareMemory(), arenaCapacityFor(blockParagraphs));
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
    // readNumber only records an overflow. A delay of 40000 is therefore raised here, with
    // location 40 rather than 30.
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
    // When the date did not match, the control file is still open here, and endProgram closes it.
    showClosingScreen();
    endProgram();
}

// DOS may grant less than before the command, so the arena's limit is worked out afresh from the
// new block size.
void arenaGrewBack(uint16_t blockParagraphs) {
    limitArena(arenaCapacityFor(blockParagraphs));
}

}  // namespace reradiz
