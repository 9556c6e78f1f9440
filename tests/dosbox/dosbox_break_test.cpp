// Ctrl+Break during the countdown, pressed on a real (virtual X) keyboard in DOSBox
// and through the runner's key events in DOSBox-X, on an 80386 and an 80286: both
// turn the key into scan code 46h with Ctrl held, which the program's keyboard hook
// takes before the BIOS sees it.
#include <gtest/gtest.h>

#include "tests/dosbox/capture_screen.h"
#include "tests/dosbox/screen_checks.h"
#include "tests/golden.h"

namespace dosbox {
namespace {

constexpr int countdownSeconds = 30;
// After the TYPE command has opened the reminder file: the countdown is then in its
// second or third pause.
// The keys typed before it wait in the BIOS buffer until the program throws them
// away.
const KeyPress ctrlBreak{"REMIND.TXT", 2.5, "dir"};

TEST(DosboxCtrlBreak, DuringTheCountdownEndsAtTheNextCountdownLine) {
    Scenario scenario = triggerDate(countdownSeconds, "Y");
    scenario.ctrlBreak = ctrlBreak;
    const Outcome outcome = runOrFail(scenario);
    ASSERT_TRUE(outcome.capture);
    const Capture& screen = *outcome.capture;

    // The count the last line shows depends on when the key came; it must be one
    // the countdown reaches before its end.
    const std::string row2 = screen.rowText(2);
    const std::string prefix = "Delaying ";
    ASSERT_EQ(row2.substr(0, prefix.size()), prefix) << row2;
    const int shown = std::stoi(row2.substr(prefix.size()));
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, countdownSeconds) << "no pause passed before the key";

    ExpectedScreen expected;
    expected.put(1, 1, reminderLine1, lightGreyOnBlack);
    expected.put(2, 1, reminderLine2, lightGreyOnBlack);
    expected.put(3, 1, reminderLine3, lightGreyOnBlack);
    // A count with fewer digits than the first leaves the last "s" of the longer
    // lines standing behind it.
    const std::string line = prefix + numberText(shown) + " Seconds";
    const size_t longest = prefix.size() + numberText(countdownSeconds).size() + 8;
    expected.put(2, 1, line + std::string(longest - line.size(), 's'), whiteOnRed);
    // The title over row 1 is the one the demo's golden screen shows.
    golden::expectCells(screenState(screen), "demo_after_command", {{1, 1, 70}});
    std::vector<Region> belowTheTitle = {{1, 71, 80}};
    for (int row = 2; row <= capture::screenRows; ++row)
        belowTheTitle.push_back({row, 1, 80});
    expectCells(screen, expected, belowTheTitle);

    // The program ended at the next countdown line, before writing it.
    expectCursorAt(screen, 2, 1);
    expectCleanEnd(screen);
    EXPECT_EQ(screen.header.keyboardHead, screen.header.keyboardTail)
        << "keystrokes typed before Ctrl+Break were left waiting";
    EXPECT_EQ(outcome.driveFiles.count("MID.BIN"), 0u) << "the after-command ran after Ctrl+Break";
}

}  // namespace
}  // namespace dosbox
