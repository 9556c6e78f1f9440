// The end-to-end scenarios, each described once, so that DOSBox and the simulated PC
// run exactly the same inputs. The drive always starts from a cleared screen (CLS:
// blanks in light grey on black, cursor at the top left) in 80x25 colour text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hardware.h"
#include "tests/colours.h"
#include "tests/dosbox/capture_file.h"
#include "tests/dosbox/dosbox_session.h"

namespace dosbox {

using colours::lightGreyOnBlack;
using colours::whiteOnBlue;
using colours::whiteOnRed;
using colours::yellowOnMagenta;

// The vector DOS itself points at the parent's return address around every
// load-and-execute; it says nothing about the program.
constexpr uint16_t terminateAddressVector = hardware::Vector::terminateAddress;

// Lines of the reminder text shown on the trigger date: the first two reach past
// the title and past the final countdown line, so the cells the program leaves alone
// are visible beside the ones it writes.
extern const std::string reminderLine1;
extern const std::string reminderLine2;
extern const std::string reminderLine3;
std::string reminderText();

// The after-command that snapshots the screen into C:\MID.BIN while it runs.
extern const std::string snapshotCommand;
// The same, followed by a critical error (drive not ready) through interrupt 24h,
// which DOSBox's own DOS never raises.
extern const std::string criticalErrorCommand;

std::string controlFile(const std::vector<std::string>& values);

Scenario otherDay();
Scenario missingControlFile();
Scenario emptyControlFile();
Scenario firstValue40000();
Scenario triggerDate(int delaySeconds, const std::string& runAfter);
Scenario noComspec();
Scenario comspecNamingMissingFile();
Scenario dosVersion1();
Scenario criticalErrorInTheAfterCommand();
// examples/demo on its trigger date, with the after-command that saves the screen.
Scenario demoTriggerDay();

// A text screen as the tests expect it, cell by cell.
class ExpectedScreen {
  public:
    explicit ExpectedScreen(int columns = 80, uint8_t attribute = lightGreyOnBlack);
    void fill(uint8_t attribute);
    void put(int row, int column, const std::string& text, uint8_t attribute);
    ScreenCell cell(int row, int column) const;
    int columns() const { return columns_; }

  private:
    int columns_;
    std::vector<ScreenCell> cells_;
};

// The report of a run-time error on row 2, after a start at row 1.
std::string errorReport(int number, int location);

// The number text: sign position, digits, one trailing blank.
std::string numberText(int value);

}  // namespace dosbox
