/*
 * Builds the inputs of the end-to-end runs and the screen contents they are compared with. Most
 * scenarios come from withControlFile, which pairs a control file with the reminder text, and
 * several start from triggerDate and change one thing. ExpectedScreen holds a blank screen that
 * tests write text onto, with rows and columns counted from 1.
 */
#include "tests/dosbox/scenarios.h"

#include <fstream>
#include <iterator>

namespace dosbox {

// These strings are set while the program starts, so another file's static initialiser must not
// call the functions here that use them.
const std::string reminderLine1 =
    "Reminder: the quarterly backup of drive C: is due today. Insert disk one now...";
const std::string reminderLine2 =
    "Then run the backup from the menu, label every disk, and file them in the safe.";
const std::string reminderLine3 = "Thank you.";
const std::string snapshotCommand = "C:\\CAPTURE.EXE /S C:\\MID.BIN";
const std::string criticalErrorCommand = "C:\\CAPTURE.EXE /C C:\\MID.BIN";

std::string reminderText() {
    return reminderLine1 + "\r\n" + reminderLine2 + "\r\n" + reminderLine3 + "\r\n";
}

// The last value gets its CR LF too, and an empty list gives an empty file.
std::string controlFile(const std::vector<std::string>& values) {
    std::string file;
    for (const std::string& value : values)
        file += value + "\r\n";
    return file;
}

namespace {
Scenario withControlFile(const std::vector<std::string>& values) {
    Scenario scenario;
    scenario.files["RERADIZ.CTL"] = controlFile(values);
    scenario.files["REMIND.TXT"] = reminderText();
    return scenario;
}
}  // namespace

// The values go in a fixed order: delay, date, run-after answer, after-command, reminder file. The
// date here is a day later than the 03-07-1991 of triggerDate.
Scenario otherDay() {
    return withControlFile({"3", "03-08-1991", "Y", snapshotCommand, "\\REMIND.TXT"});
}

Scenario missingControlFile() {
    Scenario scenario;
    scenario.files["REMIND.TXT"] = reminderText();
    return scenario;
}

// The file exists with no bytes in it, a different case from no file at all.
Scenario emptyControlFile() {
    Scenario scenario;
    scenario.files["RERADIZ.CTL"] = "";
    return scenario;
}

// 40000 is above 32767, the largest signed 16-bit integer.
Scenario firstValue40000() {
    return withControlFile({"40000", "03-07-1991", "Y", "ECHO", "\\REMIND.TXT"});
}

Scenario triggerDate(int delaySeconds, const std::string& runAfter) {
    return withControlFile(
        {std::to_string(delaySeconds), "03-07-1991", runAfter, snapshotCommand, "\\REMIND.TXT"});
}

Scenario noComspec() {
    Scenario scenario = triggerDate(1, "Y");
    scenario.environment = std::vector<std::string>{"PATH=Z:\\", "PROMPT=$P$G"};
    return scenario;
}

// The scenario puts no NOSHELL.COM on the drive, so COMSPEC is set but leads nowhere.
Scenario comspecNamingMissingFile() {
    Scenario scenario = triggerDate(1, "Y");
    scenario.environment = std::vector<std::string>{"COMSPEC=C:\\NOSHELL.COM", "PATH=Z:\\"};
    return scenario;
}

Scenario dosVersion1() {
    Scenario scenario = triggerDate(1, "Y");
    // Major and minor number with one blank between. The simulated run reads the minor from the
    // third character on, so the major must be a single digit.
    scenario.dosVersion = "1 0";
    return scenario;
}

Scenario criticalErrorInTheAfterCommand() {
    return withControlFile({"0", "03-07-1991", "Y", criticalErrorCommand, "\\REMIND.TXT"});
}

Scenario demoTriggerDay() {
    Scenario scenario;
    scenario.date = "1991-03-15 09:00:00";
    for (const char* name : {"RERADIZ.CTL", "NOTES.TXT"}) {
        std::ifstream in(std::string(RERADIZ_DEMO_DIR) + "/" + name, std::ios::binary);
        scenario.files[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The fourth line is the after-command.
    std::string& control = scenario.files["RERADIZ.CTL"];
    size_t start = 0;
    for (int line = 1; line < 4; ++line)
        start = control.find("\r\n", start) + 2;
    // The replaced stretch stops before the line's own CR LF, which stays in place.
    control.replace(start, control.find("\r\n", start) - start, snapshotCommand);
    return scenario;
}

ExpectedScreen::ExpectedScreen(int columns, uint8_t attribute)
    : columns_(columns), cells_(static_cast<size_t>(columns * capture::screenRows)) {
    fill(attribute);
}

void ExpectedScreen::fill(uint8_t attribute) {
    for (ScreenCell& c : cells_)
        c = ScreenCell{' ', attribute};
}

// Text past the right edge is dropped, not wrapped: "ABC" at column 79 of 80 writes A and B. Row
// 2, column 1 is cell index 80.
void ExpectedScreen::put(int row, int column, const std::string& text, uint8_t attribute) {
    for (size_t i = 0; i < text.size() && column + static_cast<int>(i) <= columns_; ++i) {
        cells_[static_cast<size_t>((row - 1) * columns_ + column - 1) + i] =
            ScreenCell{static_cast<uint8_t>(text[i]), attribute};
    }
}

ScreenCell ExpectedScreen::cell(int row, int column) const {
    return cells_[static_cast<size_t>((row - 1) * columns_ + column - 1)];
}

// 30 gives " 30 " and -5 gives "-5 ".
std::string numberText(int value) {
    return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

std::string errorReport(int number, int location) {
    return "Error " + std::to_string(number) + " at pgm-ctr: " + std::to_string(location);
}

}  // namespace dosbox
