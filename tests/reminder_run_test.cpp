// The trigger date's run: the reminder, the title, the countdown and the final line.
#include <gtest/gtest.h>

#include <string>

#include "platform/sim/machine.h"
#include "reminder/closing_art.h"
#include "support.h"

namespace {

using support::cursor;
using support::row;

// The two lines are chosen for their lengths, 32 and 70 characters. The title covers the first
// completely, while the second is longer than the 54 characters of the final line, so its end
// stays visible and shows what was overwritten and what was not.
const std::string reminderLine1 = "Backup the WORK directory today.";
const std::string reminderLine2 =
    "Diskettes are in the top drawer, labels beside them. Call Jo if stuck.";
const std::string notes = reminderLine1 + "\r\n" + reminderLine2 + "\r\n";
// Built from pointer and length, so the text needs no terminating zero.
const std::string title(reradiz::titleLine.bytes, reradiz::titleLine.length);
const std::string finalLine = "Delaying  0  Seconds ALL DONE!!!!!!!!! Call PELU Today";

// The typical run: started in C:\WORK with 10 seconds, Y, CHKDSK and \NOTES.TXT.
sim::Config typicalConfig() {
    sim::Config config;
    config.currentDirectory = "\\WORK";
    return config;
}

// Puts both files where a machine made with typicalConfig looks for them. The reminder's name
// starts with a backslash because the program joins it directly to C:\WORK. Tests vary only the
// delay and the run-after switch.
void addTypicalFiles(sim::Machine& machine, const char* delay = "10", const char* runAfter = "Y") {
    machine.addFile("\\WORK\\RERADIZ.CTL",
                    support::triggerDayFile(delay, runAfter, "CHKDSK", "\\NOTES.TXT"));
    machine.addFile("\\WORK\\NOTES.TXT", notes);
}

// The text may have at most 80 characters, because the subtraction is unsigned and would wrap
// around for a longer one.
std::string padded(const std::string& text) {
    return text + support::blanks(80 - text.size());
}

TEST(ReminderRun, AtTheAfterCommandTitleAndFinalLineStandOverTheReminder) {
    sim::Config config = typicalConfig();
    // The first command is TYPE and the second CHKDSK. Stopping at the second keeps the screen
    // just as the after-command finds it, before the closing screen replaces it.
    config.stopAtExec = 2;
    sim::Machine machine(config);
    addTypicalFiles(machine);
    sim::RunResult result = machine.run();
    ASSERT_EQ(result.ending, sim::Ending::StoppedAtExec);

    EXPECT_EQ(row(machine, 1), padded(title));
    EXPECT_TRUE(support::rowHasAttribute(machine, 1, 1, 70, support::whiteOnRed));
    // The title ends in column 70. The rest of the row keeps the colour the reminder was typed in,
    // so writing the title must not clear the whole row.
    EXPECT_TRUE(support::rowHasAttribute(machine, 1, 71, 80, support::lightGreyOnBlack));
    // The final line covers the countdown; the reminder's rest of row 2 stays.
    EXPECT_EQ(row(machine, 2), padded(finalLine + reminderLine2.substr(finalLine.size())));
    EXPECT_TRUE(support::rowHasAttribute(machine, 2, 1, 54, support::yellowOnMagenta));
    EXPECT_TRUE(support::rowHasAttribute(machine, 2, 55, 80, support::lightGreyOnBlack));
    for (int r = 3; r <= 25; ++r) {
        EXPECT_EQ(row(machine, r), support::blanks(80)) << "row " << r;
    }
    // The reminder's two lines fill rows 1 and 2, so output of the after-command starts below the
    // final line and does not overwrite it.
    EXPECT_EQ(cursor(machine), std::make_pair(3, 1));
    EXPECT_TRUE(machine.cursorVisible());

    // The command at which the run stopped is counted too, though it did not get to run.
    ASSERT_EQ(machine.execCalls().size(), 2u);
    EXPECT_EQ(machine.execCalls()[0].commandText(), "/C TYPE C:\\WORK\\NOTES.TXT");
    EXPECT_EQ(machine.execCalls()[1].commandText(), "/C CHKDSK");
    EXPECT_EQ(machine.execCalls()[1].path, "C:\\COMMAND.COM");
}

// The same run without a stop. The title is now looked for on row 18, its place on the closing
// screen, and the cursor waits at the start of the row below it.
TEST(ReminderRun, EndsOnTheClosingScreenWithCodeZero) {
    sim::Machine machine(typicalConfig());
    addTypicalFiles(machine);
    sim::RunResult result = machine.run();
    EXPECT_EQ(result.ending, sim::Ending::Exited);
    EXPECT_EQ(result.returnCode, 0);
    EXPECT_EQ(row(machine, 18), padded(title));
    EXPECT_TRUE(support::rowHasAttribute(machine, 2, 1, 80, support::whiteOnBlue));
    EXPECT_EQ(cursor(machine), std::make_pair(19, 1));
    EXPECT_EQ(machine.execCalls().size(), 2u);
}

// Each moment is a fresh run frozen at its tick. A step lasts 18 ticks, so tick 10 is in the first
// step, tick 30 in the second and tick 170 in the tenth, which shows 1. The line with 10 has 21
// characters and those with one digit only 20, so the old last "s" stays in column 21 and the row
// reads "Secondss" until the final line.
TEST(ReminderRun, RowTwoCountsDownAndKeepsTheExtraS) {
    struct Moment {
        double tick;
        std::string shown;
    } moments[] = {{10, "Delaying  10  Seconds"},
                   {30, "Delaying  9  Secondss"},
                   {170, "Delaying  1  Secondss"}};
    for (const Moment& moment : moments) {
        sim::Config config = typicalConfig();
        config.stopAtTick = static_cast<uint64_t>(moment.tick);
        sim::Machine machine(config);
        addTypicalFiles(machine);
        EXPECT_EQ(machine.run().ending, sim::Ending::StoppedAtTick);
        EXPECT_EQ(row(machine, 2), padded(moment.shown + reminderLine2.substr(moment.shown.size())))
            << "tick " << moment.tick;
        // The leftover "s" keeps its countdown colour too, so the coloured part is still 21
        // columns wide.
        EXPECT_TRUE(support::rowHasAttribute(machine, 2, 1, static_cast<int>(moment.shown.size()),
                                             support::whiteOnRed));
    }
}

// A delay below 1 skips the countdown altogether. The minus sign takes the place of the blank in
// front of a positive number, so both final lines have 54 characters.
TEST(ReminderRun, ZeroAndNegativeDelaysShowOnlyTheFinalLine) {
    struct Case {
        const char* delay;
        const char* finalText;
    } cases[] = {{"0", "Delaying  0  Seconds ALL DONE!!!!!!!!! Call PELU Today"},
                 {"-5", "Delaying -5  Seconds ALL DONE!!!!!!!!! Call PELU Today"}};
    for (const Case& c : cases) {
        sim::Config config = typicalConfig();
        config.stopAtExec = 2;
        sim::Machine machine(config);
        addTypicalFiles(machine, c.delay);
        machine.run();
        EXPECT_EQ(support::rowStart(machine, 2, 54), c.finalText);
        // A cell holds its colour in the high byte and its character in the low byte. The title is
        // white on red as well, so only stores with an offset inside row 2 count as a countdown
        // line.
        EXPECT_EQ(machine.record().count<sim::CellStore>([](const sim::CellStore& store) {
            return (store.cell >> 8) == support::whiteOnRed &&
                   store.offset >= support::rowOffset(2) && store.offset < support::rowOffset(3);
        }),
                  0u)
            << "no countdown line for " << c.delay;
        // The final line follows the title without a pause.
        EXPECT_LT(machine.execCalls()[1].clock - machine.execCalls()[0].clock, sim::clocksPerTick);
    }
}

// N steps of 18 tick changes each: between 18N - 1 and 18N tick periods from the
// first countdown line to the final one.
TEST(ReminderRun, CountdownOfThreeStepsTakesFiftyThreeToFiftyFourTicks) {
    sim::Config config = typicalConfig();
    config.timerDivisorAtStart = 1193;  // the program's own timer reset sets the rate
    sim::Machine machine(config);
    addTypicalFiles(machine, "3");
    machine.run();
    uint64_t firstCountdown = 0;
    uint64_t finalLineStart = 0;
    // Looks only at the first cell of row 2, which is written once for each line drawn there. The
    // colour tells countdown from final line, and the test for 0 keeps the first store of each.
    for (const sim::Entry& entry : machine.record().entries()) {
        const auto* store = std::get_if<sim::CellStore>(&entry.what);
        if (store == nullptr || store->offset != support::rowOffset(2)) {
            continue;
        }
        if ((store->cell >> 8) == support::whiteOnRed && firstCountdown == 0) {
            firstCountdown = entry.clock;
        }
        if ((store->cell >> 8) == support::yellowOnMagenta && finalLineStart == 0) {
            finalLineStart = entry.clock;
        }
    }
    ASSERT_NE(firstCountdown, 0u);
    ASSERT_NE(finalLineStart, 0u);
    uint64_t elapsed = finalLineStart - firstCountdown;
    // Three steps are 54 tick changes. The first can come right after the line is drawn, which
    // shortens the wait to little more than 53 periods. The eighth of a tick on the upper bound
    // leaves room for the program's own work.
    EXPECT_GE(elapsed, 53 * sim::clocksPerTick);
    EXPECT_LE(elapsed, 54 * sim::clocksPerTick + sim::clocksPerTick / 8);
}

TEST(ReminderRun, CtrlBreakDuringAPauseEndsAtTheNextDelayingLine) {
    sim::Machine machine(typicalConfig());
    addTypicalFiles(machine, "5");
    // These keys are typed during the pause, before the break. They must be gone at the end, so
    // that DOS does not receive them as a command.
    machine.typeTextAt(sim::ticks(6), "dir");
    machine.ctrlBreakAt(sim::ticks(12));
    sim::RunResult result = machine.run();
    EXPECT_EQ(result.ending, sim::Ending::Exited);
    EXPECT_EQ(result.returnCode, 0);
    // The row still shows 5: the break takes effect when the next line is due, before any of it is
    // written. The after-command does not run either, which leaves TYPE as the one command.
    EXPECT_EQ(support::rowStart(machine, 2, 20), "Delaying  5  Seconds");
    EXPECT_EQ(row(machine, 1), padded(title));
    EXPECT_EQ(cursor(machine), std::make_pair(2, 1));
    EXPECT_TRUE(machine.cursorVisible());
    EXPECT_EQ(machine.execCalls().size(), 1u);
    EXPECT_TRUE(machine.keyboardBuffer().empty());
    EXPECT_EQ(machine.vectors(), machine.vectorsAtStart());
    // Ended within about a second of the press, at the next line.
    EXPECT_LT(machine.clock(), sim::ticks(12 + 19));
}

TEST(ReminderRun, CtrlBreakDuringACommandIsLeftToTheCommand) {
    sim::Machine machine(typicalConfig());
    machine.addFile("\\WORK\\RERADIZ.CTL",
                    support::triggerDayFile("0", "Y", "SLOW", "\\NOTES.TXT"));
    machine.addFile("\\WORK\\NOTES.TXT", notes);
    // The command has to be still running when the key is pressed. With no delay it starts early,
    // and its 40 ticks reach well past tick 20.
    machine.scriptCommand("SLOW", [](sim::Interpreter& interpreter, const std::string&) {
        interpreter.waitTicks(40);
    });
    machine.ctrlBreakAt(sim::ticks(20));
    sim::RunResult result = machine.run();
    EXPECT_EQ(result.ending, sim::Ending::Exited);
    EXPECT_EQ(row(machine, 18), padded(title)) << "the closing screen follows the command";
}

// The value of the switch and the number of commands expected, where TYPE alone makes 1 and the
// after-command makes it 2.
struct RunAfterCase {
    const char* runAfter;
    size_t commands;
};

class RunAfterSwitch : public testing::TestWithParam<RunAfterCase> {};

TEST_P(RunAfterSwitch, OnlyExactlyNSuppressesTheAfterCommand) {
    sim::Machine machine(typicalConfig());
    addTypicalFiles(machine, "0", GetParam().runAfter);
    EXPECT_EQ(machine.run().ending, sim::Ending::Exited);
    EXPECT_EQ(machine.execCalls().size(), GetParam().commands)
        << "runAfter '" << GetParam().runAfter << "'";
}

// Anything but a plain capital N lets the command run, including a small n, an empty value and "N
// " with its trailing blank. " N" does suppress it, because the leading blank is dropped when the
// value is read.
INSTANTIATE_TEST_SUITE_P(Values, RunAfterSwitch,
                         testing::Values(RunAfterCase{"N", 1}, RunAfterCase{"n", 2},
                                         RunAfterCase{"N ", 2}, RunAfterCase{"", 2},
                                         RunAfterCase{" N", 1}, RunAfterCase{"NO", 2}),
                         support::describedName([](const RunAfterCase& c) {
                             return std::string("runAfter_") + c.runAfter + "_";
                         }));

TEST(ReminderRun, LongReminderScrollsAndTheTitleOverwritesWhatIsLeft) {
    std::string longNotes;
    for (int i = 1; i <= 40; ++i) {
        longNotes += "line " + std::to_string(i) + "\r\n";
    }
    sim::Config config = typicalConfig();
    config.stopAtExec = 2;
    sim::Machine machine(config);
    machine.addFile("\\WORK\\RERADIZ.CTL",
                    support::triggerDayFile("0", "Y", "CHKDSK", "\\NOTES.TXT"));
    machine.addFile("\\WORK\\NOTES.TXT", longNotes);
    machine.run();
    EXPECT_EQ(row(machine, 1), padded(title));
    EXPECT_EQ(support::rowStart(machine, 2, 54), finalLine);
    EXPECT_EQ(support::rowStart(machine, 3, 8), "line 19 ");
    EXPECT_EQ(support::rowStart(machine, 24, 8), "line 40 ");
    EXPECT_EQ(row(machine, 25), support::blanks(80));
}

// The program does not look for the reminder file itself. TYPE is started all the same, and its
// failure brings no error report: the run goes on to the final line and the after-command.
TEST(ReminderRun, MissingReminderFileIsTheInterpretersMessage) {
    sim::Config config = typicalConfig();
    config.stopAtExec = 2;
    sim::Machine machine(config);
    machine.addFile("\\WORK\\RERADIZ.CTL",
                    support::triggerDayFile("0", "Y", "CHKDSK", "\\GONE.TXT"));
    EXPECT_EQ(machine.run().ending, sim::Ending::StoppedAtExec);
    EXPECT_EQ(support::rowStart(machine, 2, 54), finalLine);
}

}  // namespace
