// reradiz-check: a table of control files with what it must find in each, and the
// places it names, all from the program's own readers on the simulated PC.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support.h"
#include "tools/check/check_report.h"
#include "tools/check/control_reading.h"

namespace fs = std::filesystem;

namespace {

// Content of the files that stand beside the control file. The expected report texts name those
// files but quote nothing from inside them, so only their presence matters.
const std::string notes = "Quarterly backup is due today.\r\n";

// One row of the table, filled by position. The last three fields have defaults and may be left
// off, but a row that sets a later one must also spell out those before it: PastDate repeats "\\"
// only to reach the day.
struct CheckCase {
    const char* name;
    // Because an empty string means no file, a control file without any value has to be given as a
    // lone Ctrl+Z, as the EmptyFile row does.
    std::string controlFile;  // empty: no RERADIZ.CTL at all
    // The complete set of warnings expected: an unlisted finding fails the case just as a missing
    // one does. An empty set also means that exit code 0 is expected.
    std::set<std::string> traps;
    // Each entry is searched for as a substring of the whole report, so part of a line is enough
    // and the order of entries has no effect.
    std::vector<std::string> said;  // lines the report must hold
    // The current directory in DOS form, with a leading backslash and none at the end except for
    // the root. It decides how the reminder name is joined: at the root NOTES.TXT becomes
    // C:\NOTES.TXT, but in \WORK it becomes C:\WORKNOTES.TXT, because no separator is put between
    // them.
    std::string directory = "\\";
    // Year, month, day. The default is the same day as the constant date below, so a row that uses
    // both is checked on its trigger date. PastDate sets 20 March to get "5 days before", and
    // FutureDate sets 14 March to get "1 day after".
    platform::DosDate day{1991, 3, 15};
    // Paths from the drive's root, with host names whose case and UTF-8 bytes are kept as written.
    // The default puts NOTES.TXT both in the root and in WORK, so that either directory has a
    // reminder file to find and missing-file findings come from the name alone.
    std::vector<std::string> otherFiles = {"NOTES.TXT", "WORK\\NOTES.TXT"};
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of CheckCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.name;
}

// A drive folder of its own for each case, removed afterwards.
class Drive {
  public:
    // Leaves an empty drive with one subdirectory, WORK, ready for write. The check on mkdtemp is
    // an EXPECT because GoogleTest's fatal assertions return from the function and cannot be used
    // in a constructor.
    Drive() {
        // The name must end in six X characters, and it must be a modifiable string, because
        // mkdtemp writes the unique name over them in place.
        std::string pattern = (fs::temp_directory_path() / "reradiz-check-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        // Taken only after mkdtemp has run, since pattern holds the real folder name from then on.
        root_ = pattern;
        fs::create_directories(root_ / "WORK");
    }
    // Removes the folder with whatever was written into it, so the path from folder() leads
    // nowhere once the Drive is gone.
    ~Drive() { fs::remove_all(root_); }
    // Takes a path relative to the drive's root, without a leading backslash. That would turn into
    // a leading slash, and joining an absolute path to root_ discards root_. The directory part
    // has to exist already, because opening a stream creates no directories.
    void write(const std::string& dosPath, const std::string& bytes) const {
        std::string path = dosPath;
        for (char& c : path)
            c = c == '\\' ? '/' : c;
        // Binary mode keeps CR, LF and Ctrl+Z exactly as the case gives them, which the
        // line-ending cases depend on. The stream is a temporary, so the file is flushed and
        // closed by the end of this statement, before the checker can read it.
        std::ofstream(root_ / path, std::ios::binary) << bytes;
    }
    std::string folder() const { return root_.string(); }

  private:
    fs::path root_;
};

// Builds a fresh drive for the case, runs the checker on it and returns the report. It judges
// nothing: the traps and said fields are not read here, which lets EarlyStop and CheckWarnings use
// it with expectations of their own.
check::CheckReport checkCase(const CheckCase& c) {
    Drive drive;
    for (const std::string& file : c.otherFiles)
        drive.write(file, notes);
    // Without this test an empty string would create an empty RERADIZ.CTL, and the case for a
    // missing control file could not be expressed.
    if (!c.controlFile.empty()) {
        // Turns the directory into a prefix that write accepts: "\\" gives "", so the file is
        // RERADIZ.CTL in the root, while "\\WORK" loses its first backslash and gains one at the
        // end, giving WORK\RERADIZ.CTL.
        const std::string dir = c.directory == "\\" ? "" : c.directory.substr(1) + "\\";
        drive.write(dir + "RERADIZ.CTL", c.controlFile);
    }
    check::CheckRequest request;
    request.folder = drive.folder();
    // The checker gets the directory with its leading backslash, unlike the prefix used for
    // writing above.
    request.directory = c.directory;
    request.day = c.day;
    // The report is complete before drive is destroyed, so the files are still there for as long
    // as the checker runs.
    return check::checkControlFile(request);
}

class ControlCheck : public testing::TestWithParam<CheckCase> {};

// Compares the findings, the exit code and the texts. These are EXPECT checks, so one mismatch
// does not hide the others.
TEST_P(ControlCheck, FindsWhatTheFileDoes) {
    const CheckCase& c = GetParam();
    const check::CheckReport report = checkCase(c);
    // A set, so a trap that is found twice in one file counts once and the order of findings is
    // not tested.
    std::set<std::string> found;
    for (const check::Finding& finding : report.findings)
        found.insert(finding.trap);
    EXPECT_EQ(found, c.traps) << report.text;
    // Any expected warning means exit code 1, even one such as a past date that stops no run.
    EXPECT_EQ(report.exitCode, c.traps.empty() ? 0 : 1);
    for (const std::string& line : c.said) {
        EXPECT_NE(report.text.find(line), std::string::npos) << "missing: " << line << "\nin:\n"
                                                             << report.text;
    }
}

using support::controlFile;
// Month-day-year, the order the trigger date is compared in. It names the same day as the default
// of CheckCase::day, and the two have to be changed together.
const char* const date = "03-15-1991";

// CheckWarnings runs this table too, so each documented warning needs at least one row that raises
// it. Some expected numbers are worked out from the input: "TYPE C:\" is 8 characters, and 130
// more make 138. In LineFeedsAlone the LF does not end the number, so 10 and 03 run together as
// 1003 up to the hyphen. A literal is split after \x1a where CHKDSK follows, because C is a hex
// digit and would otherwise be taken into the escape.
const std::vector<CheckCase> checkCases = {
    CheckCase{
        "Clean",
        controlFile({"5", date, "Y", "CHKDSK", "NOTES.TXT"}),
        {},
        {"line 1, column 1: delaySeconds = 5", "line 5, column 1: reminderFile",
         "C:\\COMMAND.COM \"/C TYPE C:\\NOTES.TXT\"", "C:\\COMMAND.COM \"/C CHKDSK\"",
         "The reminder file C:\\NOTES.TXT exists.", "that is the day checked", "reads cleanly"}},
    CheckCase{"LineFeedsAlone",
              "10\n03-15-1991\nY\nCHKDSK\n\\NOTES.TXT\n",
              {check::Trap::lineFeedsAlone, check::Trap::runError},
              {"line 1, column 3: a line ends with LF alone", "delaySeconds = 1003",
               "(runs on to line 5, column 11)", "Error 62 at pgm-ctr: 50",
               "value should begin, at reading line 2"}},
    CheckCase{"CarriageReturnsAlone",
              "5\r03-15-1991\rY\rCHKDSK\rNOTES.TXT\r",
              {check::Trap::carriageReturnsAlone},
              {"line 2, column 1: triggerDate = \"03-15-1991\"", "\"/C TYPE C:\\NOTES.TXT\""}},
    CheckCase{"ExactlyN",
              controlFile({"5", date, "N", "CHKDSK", "NOTES.TXT"}),
              {},
              {"exactly \"N\": the after-command does not run"}},
    CheckCase{"NWithABlank",
              controlFile({"5", date, "N ", "CHKDSK", "NOTES.TXT"}),
              {check::Trap::almostN},
              {"line 3, column 1: runAfter \"N \" looks like N", "\"/C CHKDSK\""}},
    CheckCase{"NO",
              controlFile({"5", date, "NO", "CHKDSK", "NOTES.TXT"}),
              {check::Trap::almostN},
              {"runAfter \"NO\" looks like N", "\"/C CHKDSK\""}},
    CheckCase{"EmptyRunAfter",
              controlFile({"5", date, "", "CHKDSK", "NOTES.TXT"}),
              {check::Trap::emptyRunAfter},
              {"line 3, column 1: runAfter is empty", "\"/C CHKDSK\""}},
    CheckCase{"SmallN",
              controlFile({"5", date, "n", "CHKDSK", "NOTES.TXT"}),
              {check::Trap::almostN},
              {"runAfter \"n\" is not exactly \"N\": the after-command runs"}},
    CheckCase{"JoinWithoutSeparator",
              controlFile({"5", date, "Y", "CHKDSK", "NOTES.TXT"}),
              {check::Trap::joinWithoutSeparator, check::Trap::missingFile},
              {"\"C:\\WORKNOTES.TXT\"", "\"/C TYPE C:\\WORKNOTES.TXT\"",
               "the reminder file C:\\WORKNOTES.TXT does not exist"},
              "\\WORK"},
    CheckCase{"JoinWithSeparator",
              controlFile({"5", date, "Y", "CHKDSK", "\\NOTES.TXT"}),
              {},
              {"\"/C TYPE C:\\WORK\\NOTES.TXT\"", "C:\\WORK\\NOTES.TXT exists"},
              "\\WORK"},
    CheckCase{"BackslashAtTheRoot",
              controlFile({"5", date, "Y", "CHKDSK", "\\NOTES.TXT"}),
              {check::Trap::joinDoubleSeparator},
              {"\"/C TYPE C:\\\\NOTES.TXT\"", "DOSBox and DOSBox-X read the two as one",
               "Write NOTES.TXT to name C:\\NOTES.TXT"}},
    CheckCase{"BackslashAtTheRootToNoFile",
              controlFile({"5", date, "Y", "CHKDSK", "\\NONE.TXT"}),
              {check::Trap::joinDoubleSeparator, check::Trap::missingFile},
              {"the reminder file C:\\\\NONE.TXT does not exist"}},
    CheckCase{"DateWithoutLeadingZero",
              controlFile({"5", "3-15-1991", "Y", "CHKDSK", "NOTES.TXT"}),
              {check::Trap::dateShape},
              {"line 2, column 1: the date \"3-15-1991\" can never match", "two-digit month",
               "No command line is ever given"}},
    CheckCase{"DateWithATrailingBlank",
              controlFile({"5", "03-15-1991 ", "Y", "CHKDSK", "NOTES.TXT"}),
              {check::Trap::dateShape},
              {"ends in a blank"}},
    CheckCase{"NoSuchDay",
              controlFile({"5", "02-29-1991", "Y", "CHKDSK", "NOTES.TXT"}),
              {check::Trap::dateShape},
              {"there is no such day (the order is month-day-year)"}},
    CheckCase{"DayBeforeMonth",
              controlFile({"5", "15-03-1991", "Y", "CHKDSK", "NOTES.TXT"}),
              {check::Trap::dateShape},
              {"there is no month 15: the order is month-day-year, so 15 March 1991 is "
               "written 03-15-1991"}},
    CheckCase{"YearDosCannotReport",
              controlFile({"5", "03-15-1979", "Y", "CHKDSK", "NOTES.TXT"}),
              {check::Trap::dateShape},
              {"1980 to 2099"}},
    CheckCase{"PastDate",
              controlFile({"5", date, "Y", "CHKDSK", "NOTES.TXT"}),
              {check::Trap::datePast},
              {"5 days before the day checked", "has passed",
               "On the trigger date, 03-15-1991: no run-time error"},
              "\\",
              {1991, 3, 20}},
    CheckCase{"FutureDate",
              controlFile({"5", date, "Y", "CHKDSK", "NOTES.TXT"}),
              {},
              {"1 day after the day checked", "\"/C TYPE C:\\NOTES.TXT\""},
              "\\",
              {1991, 3, 14}},
    CheckCase{"LongReminderName",
              controlFile({"5", date, "Y", "CHKDSK", std::string(130, 'A').c_str()}),
              {check::Trap::textCut, check::Trap::missingFile},
              {"the TYPE command is 138 characters"}},
    CheckCase{"LongAfterCommand",
              controlFile({"5", date, "Y", ("ECHO " + std::string(125, 'x')).c_str(), "NOTES.TXT"}),
              {check::Trap::textCut},
              {"afterCommand is 130 characters"}},
    CheckCase{"CtrlZBeforeTheLastValue",
              "5\r\n03-15-1991\r\nY\r\n\x1a"
              "CHKDSK\r\nNOTES.TXT\r\n",
              {check::Trap::ctrlZ, check::Trap::runError},
              {"line 4, column 1: a Ctrl+Z", "Error 62 at pgm-ctr: 80"}},
    CheckCase{"CtrlZAfterTheLastValue",
              controlFile({"5", date, "Y", "CHKDSK", "NOTES.TXT"}) + "\x1a",
              {},
              {"reads cleanly"}},
    CheckCase{"UnclosedQuote",
              controlFile({"5", date, "Y", "\"COPY A B", "NOTES.TXT"}),
              {check::Trap::strayQuote, check::Trap::runError},
              {"line 4, column 1: afterCommand opens a double quote", "Error 62 at pgm-ctr: 90"}},
    CheckCase{"QuoteInsideAValue",
              controlFile({"5", date, "Y", "ECHO \"hi\"", "NOTES.TXT"}),
              {check::Trap::strayQuote},
              {"holds a double quote"}},
    CheckCase{"CommaInTheCommand",
              controlFile({"5", date, "Y", "COPY A,B", "NOTES.TXT"}),
              {check::Trap::strayComma, check::Trap::missingFile},
              {"line 4, column 8: reminderFile begins on the line of afterCommand, after a "
               "comma"}},
    CheckCase{"QuotedComma",
              controlFile({"5", date, "Y", "\"COPY A,B\"", "NOTES.TXT"}),
              {},
              {"afterCommand = \"COPY A,B\"", "\"/C COPY A,B\""}},
    CheckCase{"AllOnOneLine",
              controlFile({"5,03-15-1991,Y,CHKDSK,NOTES.TXT"}),
              {},
              {"line 1, column 3: triggerDate", "line 1, column 16: afterCommand"}},
    CheckCase{"WordAfterTheNumber",
              controlFile({"5 seconds", date, "Y", "CHKDSK", "NOTES.TXT"}),
              {check::Trap::sharedLine, check::Trap::dateShape},
              {"line 1, column 3: triggerDate = \"seconds\"", "a blank ends a number"}},
    CheckCase{"Rounded",
              controlFile({"2.5", date, "Y", "CHKDSK", "NOTES.TXT"}),
              {},
              {"\"2.5\" gives 2, rounded to a whole number with halves to the even one"}},
    CheckCase{"NumberCutShort",
              controlFile({"5x", date, "Y", "CHKDSK", "NOTES.TXT"}),
              {},
              {"the number ends before \"x\", which is ignored"}},
    CheckCase{"BlanksAroundTheNumber",
              controlFile({"   7   ", date, "Y", "CHKDSK", "NOTES.TXT"}),
              {},
              {"line 1, column 4: delaySeconds = 7", "line 2, column 1: triggerDate"}},
    CheckCase{"NumberTooLarge",
              controlFile({"40000", date, "Y", "CHKDSK", "NOTES.TXT"}),
              {check::Trap::runError},
              {"outside -32768 to 32767", "Error 6 at pgm-ctr: 40"}},
    CheckCase{"OnlyThreeValuesOnTheTriggerDate",
              controlFile({"5", date, "Y"}),
              {check::Trap::runError},
              {"afterCommand: none", "Error 62 at pgm-ctr: 80"}},
    CheckCase{"OnlyThreeValuesOnAnotherDay",
              controlFile({"5", "12-24-1991", "Y"}),
              {check::Trap::runError},
              {"On the day checked, 03-15-1991: no run-time error",
               "On the trigger date, 12-24-1991: Error 62 at pgm-ctr: 80"}},
    CheckCase{"EmptyFile",
              "\x1a",
              {check::Trap::runError, check::Trap::ctrlZ},
              {"delaySeconds: none", "Error 62 at pgm-ctr: 30"}},
    CheckCase{
        "NoControlFile",
        "",
        {check::Trap::noControlFile, check::Trap::runError},
        {"warning no-control-file: there is no RERADIZ.CTL in C:\\", "Error 53 at pgm-ctr: 20"}},
    // Host names in UTF-8, as the web page writes them and DOSBox-X reads them: in code
    // page 437 where it has each character.
    CheckCase{"NameInUtf8",
              controlFile({"5", date, "N", "ECHO", "\x90T.TXT"}),
              {},
              {"The reminder file C:\\\xC3\x89T.TXT exists."},
              "\\",
              {1991, 3, 15},
              {"\xC3\x89T.TXT"}},
    CheckCase{"HostNameNotEightThree",
              controlFile({"5", date, "N", "ECHO", "LONGNAME2.TXT"}),
              {check::Trap::notDosName},
              {"the reminder file C:\\LONGNAME2.TXT is not found: the drive's file "
               "\"longname2.txt\" is not an 8.3 name DOS can have"},
              "\\",
              {1991, 3, 15},
              {"longname2.txt"}},
    CheckCase{"SmallLetterBeyondZ",
              controlFile({"5", date, "N", "ECHO", "\x90T.TXT"}),
              {check::Trap::missingFile},
              {"the reminder file C:\\\xC3\x89T.TXT does not exist: the drive has "
               "\"\xC3\xA9T.TXT\", which DOSBox-X and the simulated PC take for another name"},
              "\\",
              {1991, 3, 15},
              {"\xC3\xA9t.txt"}},
};

// Makes one test for each row. The prefix Files can be used again for EarlyStop below because the
// two suites have different names.
INSTANTIATE_TEST_SUITE_P(Files, ControlCheck, testing::ValuesIn(checkCases), support::CaseName{});

// A run that stops early: the report follows it up to the error, says why the run
// stops there, and describes nothing the run never reaches.
struct StopCase {
    const char* name;
    // Written to the root directory and checked on 15 March 1991, since the test leaves the other
    // CheckCase fields at their defaults.
    std::string controlFile;
    std::vector<std::string> said;
    // Substrings that must not occur anywhere in the report; a short fragment therefore forbids
    // more than a long one.
    std::vector<std::string> notSaid;
};

// A separate overload, because StopCase and CheckCase are unrelated types.
void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class EarlyStop : public testing::TestWithParam<StopCase> {};

// The error need not fall on the day checked. In ThreeLinesForAnotherDay the trigger date is 20
// March, five days later, and the finding comes from the run on that date.
TEST_P(EarlyStop, SaysNothingAfterTheError) {
    const StopCase& c = GetParam();
    // The two empty braces are traps and said. checkCase does not look at them, so leaving them
    // empty claims nothing about the findings; the expectations are checked below.
    CheckCase run{c.name, c.controlFile, {}, {}};
    const check::CheckReport report = checkCase(run);
    // Asks only that the run-time error is among the findings. Others may accompany it, such as
    // the stray quote in UnclosedQuote.
    EXPECT_TRUE(report.has(check::Trap::runError)) << report.text;
    for (const std::string& line : c.said) {
        EXPECT_NE(report.text.find(line), std::string::npos) << "missing: " << line << "\nin:\n"
                                                             << report.text;
    }
    // The reverse of the loop above: here npos, meaning not found, is the passing result.
    for (const std::string& line : c.notSaid) {
        EXPECT_EQ(report.text.find(line), std::string::npos) << "said: " << line << "\nin:\n"
                                                             << report.text;
    }
}

// What a run that stops before the TYPE command must never be said to do.
const std::vector<std::string> neverReached = {": the reminder is typed", "the after-command runs",
                                               "/C TYPE", "/C CHKDSK"};

// Takes both lists by value, so the shared neverReached stays unchanged and the caller gets an
// extended copy.
std::vector<std::string> with(std::vector<std::string> lines, std::vector<std::string> more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// The two number cases stop while the delay is being read, so they also forbid any mention of a
// trigger date or a runAfter value. The other rows read those values before Error 62 and use
// neverReached alone; their reports rightly contain "runAfter \"Y\" is never tested", which the
// longer list would reject.
INSTANTIATE_TEST_SUITE_P(
    Files, EarlyStop,
    testing::Values(
        StopCase{"NumberTooLarge",
                 controlFile({"99999", date, "Y", "CHKDSK", "NOTES.TXT"}),
                 {"delaySeconds = \"99999\" as written: outside -32768 to 32767, so the run "
                  "stops with Error 6",
                  "never read", "Error 6 at pgm-ctr: 40"},
                 with(neverReached, {"delaySeconds = 0", "triggerDate =", "runAfter \""})},
        StopCase{"NumberWithAHugeExponent",
                 controlFile({"1E10", date, "Y", "CHKDSK", "NOTES.TXT"}),
                 {"delaySeconds = \"1E10\" as written", "Error 6 at pgm-ctr: 40"},
                 with(neverReached, {"delaySeconds = 0", "triggerDate =", "runAfter \""})},
        StopCase{"ThreeLines",
                 controlFile({"5", date, "Y"}),
                 {"afterCommand: none; on the trigger date the run stops here with Error 62",
                  "the run stops with Error 62 before the reminder is typed",
                  "runAfter \"Y\" is never tested", "Error 62 at pgm-ctr: 80"},
                 neverReached},
        StopCase{
            "CtrlZInTheMiddle",
            "5\r\n03-15-1991\r\nY\r\n\x1a"
            "CHKDSK\r\nNOTES.TXT\r\n",
            {"afterCommand: none", "runAfter \"Y\" is never tested", "Error 62 at pgm-ctr: 80"},
            neverReached},
        StopCase{
            "UnclosedQuote",
            controlFile({"5", date, "Y", "\"COPY A B", "NOTES.TXT"}),
            {"reminderFile: none; on the trigger date the run stops here with Error 62",
             "the run stops with Error 62 before the reminder is typed", "Error 62 at pgm-ctr: 90"},
            neverReached},
        StopCase{"ThreeLinesForAnotherDay",
                 controlFile({"5", "03-20-1991", "Y"}),
                 {"5 days after the day checked; on it the run stops with Error 62 before the "
                  "reminder is typed",
                  "On the trigger date, 03-20-1991: Error 62 at pgm-ctr: 80"},
                 neverReached}),
    support::CaseName{});

// Every warning the documentation names is one the checker prints, by that name,
// and the documentation names every one it prints.
TEST(CheckWarnings, TheDocumentedNamesArePrinted) {
    // The macro has to be a string literal, since it is joined to the path at compile time. If the
    // document cannot be opened, documented stays empty and the final comparison fails.
    std::ifstream doc(RERADIZ_SOURCE_DIR "/docs/reradiz-check.md");
    std::set<std::string> documented;
    for (std::string line; std::getline(doc, line);) {
        // rfind with position 0 tests whether the line starts with the text: a table row whose
        // first cell opens with a backquote. For "| `no-control-file` |" the name starts at index
        // 3 and the closing backquote is at 18, so 15 characters are taken. Other tables in the
        // document with such a first cell would be counted as well.
        if (line.rfind("| `", 0) == 0)
            documented.insert(line.substr(3, line.find('`', 3) - 3));
    }
    std::set<std::string> printed;
    for (const CheckCase& c : checkCases) {
        // Runs the whole table again on new drives, so this test does not depend on whether or in
        // what order the ControlCheck tests ran.
        const check::CheckReport report = checkCase(c);
        for (const check::Finding& finding : report.findings) {
            // Ties the finding's name to the printed text, so that comparing names below also
            // compares what a user reads.
            EXPECT_NE(report.text.find("warning " + finding.trap + ": "), std::string::npos)
                << c.name << ": " << finding.trap << " is not printed";
            printed.insert(finding.trap);
        }
    }
    // Fails in both directions: for a printed warning without a row in the document, and for a
    // documented one that no case in the table raises.
    EXPECT_EQ(documented, printed);
}

// The places come from the readers: cut the file anywhere before a value's first
// byte and the readers no longer find that value.
TEST(ValuePlaces, BeginWhereTheReadersFindTheValue) {
    // Byte offsets, from 0: the digits are at 2 and 3, the first CR LF at 5 and 6, the quoted text
    // from 7 to 11, its line end at 13 and 14, then Y at 15, the comma at 16 and Z at 17.
    const std::string file = "  12 \r\n\"A,B\" \r\nY,Z\r\n";
    // Asks for four values: the number first, then three texts. The comma splits the last line
    // into two values, while the one inside quotes does not.
    const check::Reading full = check::readValues(file, 4);
    ASSERT_EQ(full.valuesRead, 4u);
    EXPECT_EQ(full.delaySeconds, 12);
    EXPECT_EQ(full.texts, (std::vector<std::string>{"A,B", "Y", "Z"}));
    // Needs the same bytes that the reading was made from, as the places are offsets into them.
    const std::vector<check::ValuePlace> places = check::placeValues(file, full);
    // An ASSERT, because the lines below index the vector and must not run if it is shorter.
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0].first, 2u);
    // last is the offset of the value's final byte, not one past it, and the blank at offset 4 is
    // left out.
    EXPECT_EQ(places[0].last, 3u);
    EXPECT_EQ(places[1].first, 7u) << "the opening quote";
    EXPECT_EQ(places[1].last, 10u) << "the B before the closing quote";
    EXPECT_EQ(places[2].first, 15u);
    // A value of one character has first and last equal.
    EXPECT_EQ(places[2].last, 15u);
    EXPECT_EQ(places[3].first, 17u);
    // Offsets count from 0, but lines and columns count from 1: the third line starts at offset
    // 15, so offset 17 is column 3.
    const check::LineColumn z = check::lineColumnOf(file, places[3].first);
    EXPECT_EQ(z.line, 3u);
    EXPECT_EQ(z.column, 3u);
}

// An empty value has no byte of its own, so its place is the CR that ends its line.
TEST(ValuePlaces, EmptyValuesAreFoundAtTheirLineEnd) {
    // The line ends start at offsets 0 and 2, and x is at 4. The first empty line stands where the
    // number is read, the second where a text is.
    const std::string file = "\r\n\r\nx\r\n";
    const check::Reading full = check::readValues(file, 3);
    const std::vector<check::ValuePlace> places = check::placeValues(file, full);
    ASSERT_EQ(places.size(), 3u);
    // The empty flag is what tells this place from a one-byte value that begins at the same
    // offset.
    EXPECT_TRUE(places[0].empty);
    EXPECT_EQ(places[0].first, 0u);
    EXPECT_TRUE(places[1].empty);
    EXPECT_EQ(places[1].first, 2u);
    EXPECT_FALSE(places[2].empty);
    EXPECT_EQ(places[2].first, 4u);
}

}  // namespace
