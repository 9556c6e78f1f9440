// The spine: start-up checks, the error report, the date gate and every way out.
#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "platform/dos_functions.h"
#include "platform/hardware.h"
#include "platform/sim/machine.h"
#include "support.h"

namespace {

using support::controlFile;
using support::cursor;
using support::row;

// A run set up to fail, with the one line it must leave on the screen. What is reported depends on
// the values in the control file, the DOS call that fails and the DOS version, so a row carries
// all three together.
struct ReportCase {
    const char* name;
    // Without noFile an empty text is a file that exists but holds no bytes. The two cases fail at
    // different steps: a missing file when it is opened (Error 53 at 20), an empty one when its
    // first value is read (Error 62 at 30).
    std::string file;  // empty with noFile: no RERADIZ.CTL at all
    bool noFile;
    std::vector<sim::DosFault> faults;
    // The version decides how a refused open is read. Code 4 gives Error 67 under DOS 2, while
    // under DOS 3 the same code with extended error 32 behind it gives Error 70.
    uint8_t dosMajor;
    // The complete text is kept instead of two numbers because the form varies: Error 242 comes
    // without a location.
    std::string report;
};

class ErrorReport : public testing::TestWithParam<ReportCase> {};

// The report stands on a fresh row in light grey, with the cursor right behind it
// and nothing else drawn; the locations rise in the order the steps run.
TEST_P(ErrorReport, ShowsNumberAndLocation) {
    const ReportCase& c = GetParam();
    sim::Config config;
    config.dos = platform::DosVersion{c.dosMajor, 0};
    config.cursorRow = 4;  // row 5, column 10: the report must begin a row of its own
    config.cursorColumn = 9;
    sim::Machine machine(config);
    // The typed text fills columns 1 to 11, so the cursor in column 10 stands inside it. A report
    // written at the cursor would overwrite its last two letters and fail the check of row 5.
    // putText counts from 0 where row, rowStart and cursor count from 1, so row 4 here is row 5
    // below.
    machine.putText(4, 0, "C:\\>RERADIZ", support::lightGreyOnBlack);
    if (!c.noFile) {
        machine.addFile("\\RERADIZ.CTL", c.file);
    }
    for (const sim::DosFault& fault : c.faults) {
        machine.injectFault(fault);
    }
    sim::RunResult result = machine.run();
    // The checks below describe the screen of a run that came to its own end, so any other ending
    // stops the test here. The return code stays 0 even after an error, and a calling batch file
    // cannot tell the failure from it.
    ASSERT_TRUE(result.exited());
    EXPECT_EQ(result.returnCode, 0);
    EXPECT_EQ(support::rowStart(machine, 5, 11), "C:\\>RERADIZ");
    // The whole row is compared, padded to 80 columns, so a stray character behind the report
    // fails as well.
    EXPECT_EQ(row(machine, 6), c.report + support::blanks(80 - c.report.size()));
    EXPECT_TRUE(support::rowHasAttribute(machine, 6, 1, static_cast<int>(c.report.size()),
                                         support::lightGreyOnBlack));
    // "Error 53 at pgm-ctr: 20" has 23 characters, for example, which puts the cursor in column
    // 24.
    EXPECT_EQ(cursor(machine), std::make_pair(6, static_cast<int>(c.report.size()) + 1));
    EXPECT_TRUE(machine.cursorVisible());
    // A step that fails halfway must still give back what was taken before it: the interrupt
    // vectors, and the control file's handle even when it is the close that fails.
    EXPECT_EQ(machine.vectors(), machine.vectorsAtStart());
    EXPECT_TRUE(machine.openHandles().empty());
}

const std::string today = "03-15-1991";

// A file with too few values gives Error 62 at the step that asks for the next one: no value fails
// at 30, one at 50, two at 60, three at 80 and four at 90. The delay 40000 is read at 30 but does
// not fit a signed 16-bit number, so it fails at 40. With 127 blanks in front, the 5 is byte 128
// and its line end bytes 129 and 130, so the first value needs a second read. A fault there is
// reported at 30, while one in the first read still belongs to opening, at 20.
INSTANTIATE_TEST_SUITE_P(
    Steps, ErrorReport,
    testing::Values(
        ReportCase{"DirectoryQueryFails",
                   controlFile({"1", "x", "Y"}),
                   false,
                   {sim::fault(DosFunction::currentDirectory).failsWith(15)},
                   5,
                   "Error 68 at pgm-ctr: 10"},
        ReportCase{"NoControlFile", "", true, {}, 5, "Error 53 at pgm-ctr: 20"},
        ReportCase{"OpenRefusedUnderDos2",
                   "",
                   false,
                   {sim::fault(DosFunction::open).failsWith(4)},
                   2,
                   "Error 67 at pgm-ctr: 20"},
        ReportCase{"OpenRefusedUnderDos3",
                   "",
                   false,
                   {sim::fault(DosFunction::open).failsWith(4).withExtendedError(32)},
                   3,
                   "Error 70 at pgm-ctr: 20"},
        ReportCase{"EmptyFile", "", false, {}, 5, "Error 62 at pgm-ctr: 30"},
        ReportCase{"FirstBlockReadFaultIsPartOfOpening",
                   "5\r\n",
                   false,
                   {sim::fault(DosFunction::read).raisesCriticalError(0x000B)},
                   5,
                   "Error 72 at pgm-ctr: 20"},
        ReportCase{"SecondBlockReadFaultIsCritical",
                   std::string(127, ' ') + "5\r\n",
                   false,
                   {sim::fault(DosFunction::read).onCall(2).raisesCriticalError(0x000B)},
                   5,
                   "Error 72 at pgm-ctr: 30"},
        ReportCase{"DelayOutOfRange",
                   controlFile({"40000", "x", "Y"}),
                   false,
                   {},
                   5,
                   "Error 6 at pgm-ctr: 40"},
        ReportCase{"OnlyANumber", controlFile({"5"}), false, {}, 5, "Error 62 at pgm-ctr: 50"},
        ReportCase{"NumberAndDate",
                   controlFile({"5", "03-15-1991"}),
                   false,
                   {},
                   5,
                   "Error 62 at pgm-ctr: 60"},
        ReportCase{"DamagedMemoryHasNoLocation",
                   "",
                   false,
                   {sim::fault(DosFunction::open).failsWith(7)},
                   5,
                   "Error 242"},
        ReportCase{"TriggerDayWithThreeValues",
                   controlFile({"5", "03-15-1991", "Y"}),
                   false,
                   {},
                   5,
                   "Error 62 at pgm-ctr: 80"},
        ReportCase{"TriggerDayWithFourValues",
                   controlFile({"5", "03-15-1991", "Y", "CHKDSK"}),
                   false,
                   {},
                   5,
                   "Error 62 at pgm-ctr: 90"},
        ReportCase{"CloseFails",
                   support::triggerDayFile(),
                   false,
                   {sim::fault(DosFunction::close).failsWith(6)},
                   5,
                   "Error 51 at pgm-ctr: 100"}),
    support::CaseName());

// With no control file added, the run ends in Error 53. The cursor starts on row 24, so a fresh
// row can only be made by moving rows 1 to 24 up by one. "second row" then stands on row 1 and
// "top row" is gone, while row 25 lies outside the scrolled area and keeps its text.
TEST(ErrorReport, OnRow24ScrollsFirstAndLeavesRow25Alone) {
    sim::Config config;
    config.cursorRow = 23;
    sim::Machine machine(config);
    machine.putText(0, 0, "top row", support::lightGreyOnBlack);
    machine.putText(1, 0, "second row", support::lightGreyOnBlack);
    machine.putText(24, 0, "bottom row", support::lightGreyOnBlack);
    machine.run();
    EXPECT_EQ(support::rowStart(machine, 1, 10), "second row");
    EXPECT_EQ(support::rowStart(machine, 24, 23), "Error 53 at pgm-ctr: 20");
    EXPECT_EQ(support::rowStart(machine, 25, 10), "bottom row");
    EXPECT_EQ(cursor(machine), std::make_pair(24, 24));
}

// A machine that fails at least one start-up check, with the message of the check that must speak
// first.
struct StartupCase {
    const char* name;
    uint8_t dosMajor;
    uint16_t memoryParagraphs;
    sim::Processor processor;
    const char* message;
};

class StartupCheck : public testing::TestWithParam<StartupCase> {};

// The first failing check is reported through DOS, with no line end, and the
// console is never opened: no cell, cursor or video service is touched.
TEST_P(StartupCheck, ReportsThroughDosAndEndsWithCodeZero) {
    const StartupCase& c = GetParam();
    sim::Config config;
    config.dos = platform::DosVersion{c.dosMajor, 0};
    config.memoryParagraphs = c.memoryParagraphs;
    config.processor = c.processor;
    sim::Machine machine(config);
    // The control file is present so that a run which wrongly passed the checks would go on to
    // open it, and the check on the open calls would catch that.
    machine.addFile("\\RERADIZ.CTL", support::otherDayFile());
    sim::RunResult result = machine.run();
    // A failed check ends as Terminated, unlike a run that got past the checks, which ends as
    // Exited even when it reports an error.
    EXPECT_EQ(result.ending, sim::Ending::Terminated);
    EXPECT_EQ(result.returnCode, 0);
    std::vector<sim::DosCall> output = machine.record().dosCalls(DosFunction::writeString);
    // There must be one message even on a machine that fails several checks. The size is asserted
    // first because the next line reads element 0.
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0].text, c.message);
    EXPECT_EQ(machine.record().count<sim::CellStore>(), 0u);
    EXPECT_EQ(machine.record().count<sim::CellFill>(), 0u);
    EXPECT_EQ(machine.record().count<sim::VideoCall>(), 0u);
    EXPECT_EQ(machine.record().count<sim::BiosWordWrite>(), 0u);
    EXPECT_TRUE(machine.record().dosCalls(DosFunction::open).empty());
    EXPECT_EQ(machine.vectors(), machine.vectorsAtStart());
}

// The rows also fix the order of the checks: DOS version, memory, processor. The second row has
// both DOS 1 and an 8086 but names only DOS. The third is short of memory on an 8086 and names
// only the memory.
INSTANTIATE_TEST_SUITE_P(
    Checks, StartupCheck,
    testing::Values(
        StartupCase{"Dos1", 1, 0x9000, sim::Processor::i80386, "Requires DOS 2/3.XX"},
        StartupCase{"Dos1OnAnOldMachine", 1, 0x0100, sim::Processor::i8086, "Requires DOS 2/3.XX"},
        StartupCase{"TooLittleMemory", 2, sim::simulatedImageParagraphs - 1, sim::Processor::i8086,
                    "Program too big"},
        StartupCase{"Processor8086", 5, 0x9000, sim::Processor::i8086, "No 80286/80386"}),
    support::CaseName());

// A block of exactly the image's size passes the check (one paragraph less is too
// big, TooLittleMemory above), on the least the program runs on: DOS 2.0 and an
// 80286 (the 80386 for comparison). The run goes on to its first step.
class StartupPasses : public testing::TestWithParam<sim::Processor> {};

// Exited, with no text sent through DOS, shows that no check spoke up. The request for the current
// drive shows that the run really went on, which the ending alone would not tell.
TEST_P(StartupPasses, OnDos2WithJustEnoughMemory) {
    sim::Config config;
    config.memoryParagraphs = sim::simulatedImageParagraphs;
    config.processor = GetParam();
    config.dos = platform::DosVersion{2, 0};
    sim::Machine machine(config);
    machine.addFile("\\RERADIZ.CTL", support::otherDayFile());
    EXPECT_EQ(machine.run().ending, sim::Ending::Exited);
    EXPECT_TRUE(machine.record().dosCalls(DosFunction::writeString).empty());
    EXPECT_FALSE(machine.record().dosCalls(DosFunction::currentDrive).empty());
}

INSTANTIATE_TEST_SUITE_P(Processors, StartupPasses,
                         testing::Values(sim::Processor::i80286, sim::Processor::i80386),
                         [](const testing::TestParamInfo<sim::Processor>& processor) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, so each processor is spelled out here.
                             return std::string(processor.param == sim::Processor::i80286
                                                    ? "Processor80286"
                                                    : "Processor80386");
                         });

// Checks what the program writes to the timer and speaker ports, and when. The timer must get one
// command byte followed by the two divisor bytes, low byte first. A divisor of 0 counts as 65536,
// which brings back the usual rate of about 18.2 ticks a second.
TEST(Startup, TimerIsResetOnceAfterATickChange) {
    sim::Config config;
    config.timerDivisorAtStart = 1193;  // left at 1 kHz by an earlier program
    sim::Machine machine(config);
    machine.addFile("\\RERADIZ.CTL", support::otherDayFile());
    machine.run();
    EXPECT_EQ(machine.record().programPortWrites(hardware::Port::timerCommand),
              std::vector<uint8_t>{hardware::timerChannel0Mode3});
    EXPECT_EQ(machine.record().programPortWrites(hardware::Port::timerChannel0),
              (std::vector<uint8_t>{0x00, 0x00}));
    std::vector<uint8_t> speaker =
        machine.record().programPortWrites(hardware::Port::systemControl);
    // front() on an empty vector is undefined, so a run without such a write must stop here.
    ASSERT_FALSE(speaker.empty());
    // Bits 0 and 1 of this port gate timer channel 2 and drive the speaker. The first write must
    // clear both, which silences a tone that was still sounding.
    EXPECT_EQ(speaker.front() & 0x03, 0);
    for (const sim::Entry& entry : machine.record().entries()) {
        if (const auto* write = std::get_if<sim::PortWrite>(&entry.what);
            write && write->port == hardware::Port::timerCommand) {
            // With a starting divisor of 1193 the first tick cannot come before clock 1193, so an
            // earlier command byte would mean that the program did not wait for the tick.
            EXPECT_GE(entry.clock, 1193u) << "reprogrammed before the tick counter changed";
        }
    }
}

// The machine's date, the text in the control file and whether the program must take them for the
// same day.
struct DateCase {
    platform::DosDate date;
    const char* triggerDate;
    bool matches;
};

class DateGate : public testing::TestWithParam<DateCase> {};

// Only the exact ten bytes of today's date lead to the reminder; any other day
// goes straight to the closing screen.
TEST_P(DateGate, ComparesTheTextExactly) {
    const DateCase& c = GetParam();
    sim::Config config;
    config.date = c.date;
    sim::Machine machine(config);
    // The values are delay, trigger date, run-after switch, after-command and reminder file. "N"
    // suppresses the after-command, so the reminder is the one command that can run, and counting
    // commands (1 or 0) tells whether the date matched.
    machine.addFile("\\RERADIZ.CTL", controlFile({"0", c.triggerDate, "N", "", "NOTES.TXT"}));
    sim::RunResult result = machine.run();
    EXPECT_EQ(result.ending, sim::Ending::Exited);
    EXPECT_EQ(machine.execCalls().size(), c.matches ? 1u : 0u) << c.triggerDate;
    // The closing screen follows in both cases, so its colour must be there whether or not the
    // reminder ran.
    EXPECT_EQ(support::attribute(machine, 1, 1), support::whiteOnBlue);
}

// Leading blanks are dropped when the value is read, so "  03-07-1991" matches, but a trailing
// blank stays part of the text and spoils the match. Month and day need their leading zeros, the
// separators must be hyphens and the year needs all four digits. The last row shows that the
// century counts: 1900 is not 2000.
INSTANTIATE_TEST_SUITE_P(
    Dates, DateGate,
    testing::Values(
        DateCase{{1991, 3, 7}, "03-07-1991", true}, DateCase{{1999, 12, 31}, "12-31-1999", true},
        DateCase{{2000, 1, 1}, "01-01-2000", true}, DateCase{{2099, 12, 31}, "12-31-2099", true},
        DateCase{{1980, 1, 1}, "01-01-1980", true}, DateCase{{1991, 3, 7}, "3-7-1991", false},
        DateCase{{1991, 3, 7}, "03/07/1991", false}, DateCase{{1991, 3, 7}, "03-07-91", false},
        DateCase{{1991, 3, 7}, "03-07-1991 ", false}, DateCase{{1991, 3, 7}, "  03-07-1991", true},
        DateCase{{2000, 1, 1}, "01-01-1900", false}),
    support::describedName([](const DateCase& c) {
        // Several rows share 7 March 1991, so the file's text has to be part of the name.
        return "On" + std::to_string(c.date.year) + "_" + std::to_string(c.date.month) + "_" +
               std::to_string(c.date.day) + "_File_" + c.triggerDate;
    }));

// The directory the program starts in, the file name as the control file gives it, and the path
// that must reach the TYPE command.
struct StartDirCase {
    const char* directory;
    const char* reminderFile;
    const char* typedPath;
};

class StartDir : public testing::TestWithParam<StartDirCase> {};

TEST_P(StartDir, NamesTheReminderFile) {
    const StartDirCase& c = GetParam();
    sim::Config config;
    config.currentDirectory = c.directory;
    sim::Machine machine(config);
    // The root already ends in a backslash, so a separator is added only for the others: "\" gives
    // "\RERADIZ.CTL" and "\WORK" gives "\WORK\RERADIZ.CTL".
    machine.addFile(
        std::string(c.directory) + (std::string(c.directory) == "\\" ? "" : "\\") + "RERADIZ.CTL",
        support::triggerDayFile("0", "N", "", c.reminderFile));
    machine.run();
    ASSERT_EQ(machine.execCalls().size(), 1u);
    // Only the command's text matters here, so the reminder file itself is not created.
    EXPECT_EQ(machine.execCalls()[0].commandText(), std::string("/C TYPE ") + c.typedPath);
}

// Directory and name are joined just as they stand, with no separator put between them. From
// \WORK, "\NOTES.TXT" gives C:\WORK\NOTES.TXT, but "NOTES.TXT" gives C:\WORKNOTES.TXT. In the root
// the directory's own backslash does the work, so the plain name is enough.
INSTANTIATE_TEST_SUITE_P(
    Directories, StartDir,
    testing::Values(StartDirCase{"\\", "NOTES.TXT", "C:\\NOTES.TXT"},
                    StartDirCase{"\\WORK", "\\NOTES.TXT", "C:\\WORK\\NOTES.TXT"},
                    StartDirCase{"\\WORK", "NOTES.TXT", "C:\\WORKNOTES.TXT"},
                    StartDirCase{"\\WORK\\NOTES", "\\A.TXT", "C:\\WORK\\NOTES\\A.TXT"}),
    support::describedName([](const StartDirCase& c) {
        return std::string("In") + c.directory + "_File" + c.reminderFile;
    }));

// One way for a run to end, with the control file that leads to it.
struct WayOut {
    const char* name;
    std::string file;
    // Without a value no key is pressed. A fraction is allowed, so a press can fall between two
    // ticks.
    std::optional<double> breakAtTick;
    sim::Ending ending;
};

class EveryWayOut : public testing::TestWithParam<WayOut> {};

// Whatever ends the run, the vectors are as they were and the code is 0.
TEST_P(EveryWayOut, RestoresVectorsAndReturnsZero) {
    const WayOut& c = GetParam();
    sim::Machine machine;
    machine.addFile("\\RERADIZ.CTL", c.file);
    machine.addFile("\\NOTES.TXT", "Backup today.\r\n");
    if (c.breakAtTick) {
        machine.ctrlBreakAt(sim::ticks(*c.breakAtTick));
    }
    sim::RunResult result = machine.run();
    EXPECT_EQ(result.ending, c.ending);
    EXPECT_EQ(result.returnCode, 0);
    EXPECT_EQ(machine.vectors(), machine.vectorsAtStart());
    EXPECT_EQ(machine.cursorShape(), 0x0607);
}

// The empty file makes the RunError row end in an error report. A delay of 5 counts down in 5
// steps of 18 ticks, 90 in all, so the press at tick 40 falls well inside the countdown.
INSTANTIATE_TEST_SUITE_P(
    Ends, EveryWayOut,
    testing::Values(WayOut{"OtherDay", support::otherDayFile(), {}, sim::Ending::Exited},
                    WayOut{"TriggerDay", support::triggerDayFile("2"), {}, sim::Ending::Exited},
                    WayOut{"RunError", "", {}, sim::Ending::Exited},
                    WayOut{"BreakDuringCountdown", support::triggerDayFile("5"), 40.0,
                           sim::Ending::Exited}),
    support::CaseName());

// The clock of the first BIOS video request of an ordinary day's run: the console
// opening, after the hooks are in place and before the poll ahead of the first step.
uint64_t consoleOpeningClock() {
    sim::Machine machine;
    machine.addFile("\\RERADIZ.CTL", support::otherDayFile());
    machine.run();
    // The entries are searched in the order they were recorded, so the first hit is the earliest
    // request.
    for (const sim::Entry& entry : machine.record().entries()) {
        if (std::holds_alternative<sim::VideoCall>(entry.what)) {
            return entry.clock;
        }
    }
    // An ASSERT cannot be used in a function that returns a value. The failure is recorded here
    // instead, and the 0 only lets the caller carry on.
    ADD_FAILURE() << "the run made no video request";
    return 0;
}

// Tells whether a key press reached the program. The vector alone is not enough, since the BIOS
// handler serves the same one, so only calls that went to the program's own hook are counted.
bool keyboardHookRan(const sim::Machine& machine) {
    return machine.record().count<sim::InterruptCall>([](const sim::InterruptCall& call) {
        return call.vector == hardware::Vector::keyboard &&
               call.kind == sim::HandlerKind::ProgramHook;
    }) > 0;
}

// Both machines make the start-up checks before they take the vectors, so the
// first press the program sees is one made while the console opens.
TEST(CtrlBreak, DuringStartupEndsBeforeTheFirstStep) {
    sim::Machine machine;
    machine.addFile("\\RERADIZ.CTL", support::otherDayFile());
    // The clock comes from a separate run with the same set-up. Both runs take the same course
    // until the press, so it lands on the moment the console opens.
    machine.ctrlBreakAt(consoleOpeningClock());
    sim::RunResult result = machine.run();
    // Without this the test could pass for the wrong reason, with a press that came before the
    // hook was in place.
    ASSERT_TRUE(keyboardHookRan(machine));
    EXPECT_EQ(result.ending, sim::Ending::Exited);
    // The first step asks for the current directory and the next one opens the control file, so
    // neither call may appear.
    EXPECT_TRUE(machine.record().dosCalls(DosFunction::open).empty());
    EXPECT_TRUE(machine.record().dosCalls(DosFunction::currentDirectory).empty());
    EXPECT_EQ(machine.record().count<sim::CellStore>(), 0u);
}

// Pressed while the start-up checks ask DOS for its version, before any hook is in
// place: the key is the BIOS's, as it is on RERADIZ.EXE, and the run goes on.
TEST(CtrlBreak, DuringTheStartupChecksIsLeftToTheBios) {
    sim::Machine machine;
    machine.addFile("\\RERADIZ.CTL", support::otherDayFile());
    // Tying the press to the DOS call, not to a clock value, keeps it inside the checks even if
    // their timing changes.
    machine.injectFault(sim::fault(DosFunction::getVersion).withCtrlBreak());
    sim::RunResult result = machine.run();
    EXPECT_FALSE(keyboardHookRan(machine));
    EXPECT_EQ(result.ending, sim::Ending::Exited);
    EXPECT_EQ(machine.record().dosCalls(DosFunction::open).size(), 1u);
    // The BIOS's own answer to Ctrl+Break: an empty keystroke left in its buffer.
    EXPECT_EQ(machine.keyboardBuffer(), std::vector<uint16_t>{0x0000});
}

TEST(CtrlBreak, AfterTheFirstPollOnAnOrdinaryDayLeavesAnEmptyBlueScreen) {
    sim::Machine machine;
    machine.addFile("\\RERADIZ.CTL", support::otherDayFile());
    // Pressed while the control file is read: nothing is written until the closing
    // screen, whose first text ends the run.
    machine.injectFault(sim::fault(DosFunction::read).withCtrlBreak());
    machine.run();
    // The closing screen has been cleared to white on blue, but none of its text has been drawn.
    // The row checks are ASSERTs so that a wrong screen is reported once and not for 25 rows.
    for (int r = 1; r <= 25; ++r) {
        ASSERT_EQ(row(machine, r), support::blanks(80)) << "row " << r;
        ASSERT_TRUE(support::rowHasAttribute(machine, r, 1, 80, support::whiteOnBlue))
            << "row " << r;
    }
    EXPECT_EQ(cursor(machine), std::make_pair(1, 1));
    // The program's hook takes the key for itself. The BIOS would have left an empty keystroke, as
    // in the test above.
    EXPECT_TRUE(machine.keyboardBuffer().empty());
}

TEST(NumericException, FromTheCoprocessorIsRaisedAtTheNextCheckPoint) {
    sim::Machine machine;
    machine.addFile("\\RERADIZ.CTL", support::triggerDayFile("5"));
    // A coprocessor on the PC reports its exceptions through the non-maskable interrupt. With a
    // delay of 5, tick 30.5 lies in the countdown, between two ticks.
    machine.interruptAt(sim::ticks(30.5), hardware::Vector::nonMaskable);
    machine.run();
    // The report has 23 characters. The blank taken with it makes sure that the location is 150
    // and not the start of a longer number.
    EXPECT_EQ(support::rowStart(machine, 4, 24), "Error 6 at pgm-ctr: 150 ");
}

}  // namespace

namespace {

// The memory granted and the length of the reminder's file name, which together decide which text
// no longer fits. The length is that of the name, not of the file's contents.
struct MemoryCase {
    const char* name;
    uint16_t memoryParagraphs;
    size_t reminderFileBytes;
    std::string report;
};

class TextMemory : public testing::TestWithParam<MemoryCase> {};

// Texts live in the part of the program's segment DOS granted beyond the image.
TEST_P(TextMemory, RunsOutAsErrorSevenOrFifteen) {
    const MemoryCase& c = GetParam();
    sim::Config config;
    config.memoryParagraphs = c.memoryParagraphs;
    sim::Machine machine(config);
    std::string reminderFile(c.reminderFileBytes, 'R');
    machine.addFile("\\RERADIZ.CTL", support::triggerDayFile("0", "N", "", reminderFile.c_str()));
    machine.run();
    std::string shown = support::row(machine, 2);
    // The blank behind the report ends the number, so a location of 10 cannot be confused with 100
    // or 120.
    EXPECT_EQ(shown.substr(0, c.report.size() + 1), c.report + " ");
}

constexpr uint16_t image = sim::simulatedImageParagraphs;

// A paragraph is 16 bytes, so image + 4 leaves 64 bytes for texts and the first step already
// fails. "TYPE C:\" puts 8 characters before the name: 32743 makes 32751, one over the limit, and
// gives Error 15, while 32742 makes just 32750 and fails for lack of room instead. In the last row
// 0x0900 paragraphs are 36864 bytes. The name of 20000 fits, but the joined command needs another
// 20008.
INSTANTIATE_TEST_SUITE_P(
    Limits, TextMemory,
    testing::Values(
        MemoryCase{"NoRoomForStartDir", image + 4, 1, "Error 7 at pgm-ctr: 10"},
        MemoryCase{"JoinedCommandTooLong", 0x9000, 32743, "Error 15 at pgm-ctr: 120"},
        // 32750 bytes is a legal length; two texts that long do not fit the segment.
        MemoryCase{"JoinedCommandAtTheLengthLimit", 0x9000, 32742, "Error 7 at pgm-ctr: 120"},
        MemoryCase{"NoRoomForTheJoinedCommand", image + 0x0900, 20000, "Error 7 at pgm-ctr: 120"}),
    support::CaseName());

}  // namespace
