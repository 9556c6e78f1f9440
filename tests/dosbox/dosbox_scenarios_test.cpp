// RERADIZ.EXE in DOSBox, one boot per scenario, judged on what CAPTURE.EXE saved the
// moment the program returned to it.
#include <gtest/gtest.h>

#include "platform/hardware.h"
#include "reminder/step_location.h"
#include "runtime/run_state.h"
#include "tests/dosbox/capture_screen.h"
#include "tests/dosbox/screen_checks.h"
#include "tests/golden.h"

namespace dosbox {
namespace {

using namespace reradiz;

// The program's own cells while the after-command runs: the title over row 1 and
// the final countdown line over row 2. The rest is the reminder text the command
// interpreter typed.
const std::vector<golden::Region> titleAndFinalLine = {{1, 1, 70}, {2, 1, 54}};

std::vector<golden::Region> besideTitleAndFinalLine() {
    std::vector<golden::Region> regions = {{1, 71, 80}, {2, 55, 80}};
    for (int row = 3; row <= capture::screenRows; ++row)
        regions.push_back({row, 1, 80});
    return regions;
}

// The closing screen covers the whole screen, so every cell is the program's.
void expectClosingScreen(const Capture& capture) {
    golden::expectScreen(screenState(capture), "closing_mode3");
}

// After a start on row 1 of a cleared screen, a report goes on row 2.
void expectErrorReport(const Outcome& outcome, int number, int location) {
    ASSERT_TRUE(outcome.capture);
    ExpectedScreen expected;
    const std::string report = errorReport(number, location);
    expected.put(2, 1, report, lightGreyOnBlack);
    expectRows(*outcome.capture, expected);
    expectCursorAt(*outcome.capture, 2, static_cast<int>(report.size()) + 1);
    expectCleanEnd(*outcome.capture);
}

TEST(DosboxScenario, AnotherDayEndsWithTheClosingScreenAlone) {
    const Outcome outcome = runOrFail(otherDay());
    ASSERT_TRUE(outcome.capture);
    expectClosingScreen(*outcome.capture);
    expectCursorAt(*outcome.capture, 19, 1);
    expectCleanEnd(*outcome.capture);
    EXPECT_EQ(outcome.driveFiles.count("MID.BIN"), 0u) << "the after-command ran on another day";
}

TEST(DosboxScenario, MissingControlFileIsError53AtTheOpeningStep) {
    const Outcome outcome = runOrFail(missingControlFile());
    expectErrorReport(outcome, 53, StepLocation::openControlFile);
    ASSERT_TRUE(outcome.capture);
    // The start cleared the screen, so every cell is the program's or as it cleared it.
    golden::expectScreen(screenState(*outcome.capture), "error_no_control_file");
}

TEST(DosboxScenario, EmptyControlFileIsError62AtTheFirstNumber) {
    expectErrorReport(runOrFail(emptyControlFile()), 62, StepLocation::readDelaySeconds);
}

TEST(DosboxScenario, FirstValue40000IsError6AfterTheNumberIsRead) {
    expectErrorReport(runOrFail(firstValue40000()), 6, StepLocation::checkAfterDelaySeconds);
}

TEST(DosboxScenario, TriggerDateShowsTheReminderCountsDownAndRunsTheAfterCommand) {
    const Outcome outcome = runOrFail(triggerDate(2, "Y"));
    ASSERT_TRUE(outcome.capture);

    // The after-command saw the screen as the reminder run left it: the reminder
    // typed by COMMAND.COM from row 1, the title over row 1, the final line over
    // row 2, and the cursor on row 3 where the command's own output starts.
    const std::optional<Capture> during = outcome.captureFile("MID.BIN");
    ASSERT_TRUE(during) << "the after-command did not run";
    golden::expectCells(screenState(*during), "demo_after_command", titleAndFinalLine);
    golden::expectCursor(screenState(*during), "demo_after_command");
    ExpectedScreen typed;
    typed.put(1, 1, reminderLine1, lightGreyOnBlack);
    typed.put(2, 1, reminderLine2, lightGreyOnBlack);
    typed.put(3, 1, reminderLine3, lightGreyOnBlack);
    expectCells(*during, typed, besideTitleAndFinalLine());
    expectCursorAt(*during, 3, 1);
    EXPECT_EQ(during->header.cursorShape, outcome.capture->header.cursorShapeBefore)
        << "the cursor shows, in the shape found at start, while a command runs";
    // Every hook but the critical-error handler is handed back while a command runs.
    const capture::Header& atStart = outcome.capture->header;
    std::vector<int> handedBack = {hardware::Vector::divideError, hardware::Vector::nonMaskable,
                                   hardware::Vector::overflow, hardware::Vector::keyboard};
    for (int v = hardware::Vector::firstEmulator; v <= hardware::Vector::lastEmulator; ++v)
        handedBack.push_back(v);
    for (int vector : handedBack) {
        EXPECT_EQ(during->header.vectorsAfter[vector], atStart.vectorsBefore[vector])
            << "vector " << std::hex << vector << "h still hooked during the command";
    }
    EXPECT_NE(during->header.vectorsAfter[hardware::Vector::criticalError],
              atStart.vectorsBefore[hardware::Vector::criticalError])
        << "the critical-error handler stays in place during the command";

    // DOSBox's coprocessor starts in its initial state, 037Fh. A command runs with
    // every exception masked (133Fh with bit 6 as found); afterwards the program
    // unmasks invalid operation, zero divide and overflow (1332h with bit 6 as found)
    // until it ends and gives back the word it found.
    ASSERT_EQ(atStart.coprocessorControlBefore, 0x037F);
    EXPECT_EQ(during->header.coprocessorControlBefore, 0x137F)
        << "control word while the command runs";
    EXPECT_EQ(atStart.coprocessorControlAfter, 0x037F) << "control word the program left";

    expectClosingScreen(*outcome.capture);
    expectCursorAt(*outcome.capture, 19, 1);
    expectCleanEnd(*outcome.capture);
}

TEST(DosboxScenario, CriticalErrorDuringTheAfterCommandIsIgnoredThenReportedAsError71) {
    const Outcome outcome = runOrFail(criticalErrorInTheAfterCommand());
    ASSERT_TRUE(outcome.capture);
    const std::optional<Capture> during = outcome.captureFile("MID.BIN");
    ASSERT_TRUE(during) << "the after-command did not run";
    EXPECT_EQ(during->header.criticalErrorAnswer, 0) << "0 = ignore, without a prompt";
    EXPECT_EQ(during->header.criticalErrorKept, 1) << "the handler changed a register besides AL";

    // The command ran to its end; then the recorded error is raised at the step that
    // ran it, on a fresh row below the console's cursor (row 3, where the command
    // began).
    golden::expectCells(screenState(*outcome.capture), "demo_after_command", titleAndFinalLine);
    ExpectedScreen expected;
    expected.put(1, 1, reminderLine1, lightGreyOnBlack);
    expected.put(2, 1, reminderLine2, lightGreyOnBlack);
    expected.put(3, 1, reminderLine3, lightGreyOnBlack);
    const std::string report = errorReport(71, StepLocation::runAfterCommand);
    expected.put(4, 1, report, lightGreyOnBlack);
    expectCells(*outcome.capture, expected, besideTitleAndFinalLine());
    expectCursorAt(*outcome.capture, 4, static_cast<int>(report.size()) + 1);
    expectCleanEnd(*outcome.capture);
}

TEST(DosboxScenario, RunAfterNRunsNoAfterCommand) {
    const Outcome outcome = runOrFail(triggerDate(0, "N"));
    ASSERT_TRUE(outcome.capture);
    EXPECT_EQ(outcome.driveFiles.count("MID.BIN"), 0u)
        << "the after-command ran although runAfter is N";
    expectClosingScreen(*outcome.capture);
    expectCursorAt(*outcome.capture, 19, 1);
    expectCleanEnd(*outcome.capture);
}

TEST(DosboxScenario, NoComspecIsError5AtTheTypeCommandOnAClearedScreen) {
    expectErrorReport(runOrFail(noComspec()), 5, StepLocation::runTypeCommand);
}

TEST(DosboxScenario, ComspecNamingAMissingFileIsError53AtTheTypeCommand) {
    expectErrorReport(runOrFail(comspecNamingMissingFile()), 53, StepLocation::runTypeCommand);
}

// The demo folder, with an after-command that saves the screen while it runs: the
// screen then and at the end against the demo's golden screens.
TEST(DosboxScenario, TheDemoMatchesItsGoldenScreens) {
    const Outcome outcome = runOrFail(demoTriggerDay());
    ASSERT_TRUE(outcome.capture);
    const std::optional<Capture> during = outcome.captureFile("MID.BIN");
    ASSERT_TRUE(during) << "the after-command did not run";
    golden::expectCells(screenState(*during), "demo_after_command", titleAndFinalLine);
    golden::expectCursor(screenState(*during), "demo_after_command");
    // COMMAND.COM typed the rest of the demo's notes; the stand-in interpreter of the
    // simulated PC types them alike.
    golden::expectCells(screenState(*during), "demo_after_command", besideTitleAndFinalLine());
    golden::expectScreen(screenState(*outcome.capture), "demo_end");
    expectCleanEnd(*outcome.capture);
}

// Started in 40-column colour and in monochrome text, the closing screen is the one
// the golden files show for those modes. Every cell is the program's: the screen was
// cleared before it started. Mode 3 is the scenarios above. Mode 81h is mode 1 set
// with the keep-screen bit, which the BIOS then reports along with the mode.
class DosboxClosingScreen : public testing::TestWithParam<int> {};

TEST_P(DosboxClosingScreen, MatchesTheGoldenScreenOfTheMode) {
    Scenario scenario = otherDay();
    scenario.videoMode = GetParam();
    const Outcome outcome = runOrFail(scenario);
    ASSERT_TRUE(outcome.capture);
    EXPECT_EQ(outcome.capture->header.videoMode, GetParam()) << "the mode did not take";
    sim::ScreenState screen = screenState(*outcome.capture);
    screen.videoMode &= ~unsigned{hardware::keepScreenModeBit};
    golden::expectScreen(screen, "closing_mode" + std::to_string(screen.videoMode));
    expectCleanEnd(*outcome.capture);
}

INSTANTIATE_TEST_SUITE_P(Modes, DosboxClosingScreen,
                         testing::Values(1, 7, 1 | hardware::keepScreenModeBit),
                         [](const testing::TestParamInfo<int>& mode) {
                             return "Mode" + std::to_string(mode.param);
                         });

TEST(DosboxScenario, Dos1GetsTheVersionMessageAndNothingElse) {
    const Outcome outcome = runOrFail(dosVersion1());
    ASSERT_TRUE(outcome.capture);
    EXPECT_EQ(outcome.capture->header.dosVersion & 0xFF, 1) << "ver set did not take";
    ExpectedScreen expected;
    const std::string message = "Requires DOS 2/3.XX";
    expected.put(1, 1, message, lightGreyOnBlack);
    expectRows(*outcome.capture, expected);
    expectCursorAt(*outcome.capture, 1, static_cast<int>(message.size()) + 1);
    expectCleanEnd(*outcome.capture);
}

}  // namespace
}  // namespace dosbox
