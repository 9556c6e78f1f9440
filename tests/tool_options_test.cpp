// The command lines of reradiz-sim and reradiz-check as a user and a script meet
// them: output formats, the PNG, exit codes, and one line on stderr for bad usage.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sim/machine.h"
#include "platform/sim/snapshot.h"
#include "support.h"

namespace {

// Starts the two command-line tools as separate processes and compares their exit code, stdout and
// stderr with what is expected. The tests go through run, which hands a command to the shell and
// gathers all three results in one value. Files the tests need are made under names from scratch
// and removed again at the end. The expected raw output comes from running the simulator inside
// the test process, and the expected option names from a table in the documentation.
struct Ran {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The process number keeps test processes that run at the same time apart. Within one process the
// same name gives the same path, so a file has to be finished with before its name is used again.
std::string scratch(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("reradiz-tool-options-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// not as an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the tool with its stdout on a pipe, so it sees no terminal.
Ran run(const std::string& tool, const std::string& arguments) {
    const std::string errFile = scratch("stderr");
    // The pipe carries stdout alone, so stderr goes to a file. The arguments are pasted in as they
    // stand: callers put their own single quotes around paths and backslashes to shield them from
    // the shell.
    const std::string command = "'" + tool + "' " + arguments + " 2>'" + errFile + "'";
    Ran ran;
    std::FILE* pipe = popen(command.c_str(), "r");
    char block[4096];
    for (size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;)
        ran.out.append(block, got);
    // Closing the pipe waits for the command to end, so the stderr file is complete when it is
    // read below. An end by a signal has no exit status and is reported as -1.
    const int status = pclose(pipe);
    ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ran.err = readFile(errFile);
    std::remove(errFile.c_str());
    return ran;
}

const std::string demo = RERADIZ_SOURCE_DIR "/examples/demo";
// The leading space lets this be added straight behind the closing quote of the folder. The date
// must stay the same as the one in demoSnapshot, or the raw outputs would be compared for
// different days.
const std::string demoDay = " --date 1991-03-15";

std::string demoSnapshot() {
    sim::Config config;
    config.driveFolder = demo;
    config.date = {1991, 3, 15};
    sim::Machine machine(config);
    const sim::RunResult result = machine.run();
    return sim::snapshotText(machine, result);
}

TEST(SimFormats, RawIsTheSnapshotAndWhatAPipeGets) {
    const std::string snapshot = demoSnapshot();
    // Without --format the tool has to choose for itself; its stdout is a pipe here, and the
    // result must equal that of --format raw.
    EXPECT_EQ(run(RERADIZ_SIM_TOOL, "'" + demo + "'" + demoDay).out, snapshot);
    EXPECT_EQ(run(RERADIZ_SIM_TOOL, "'" + demo + "'" + demoDay + " --format raw").out, snapshot);
}

TEST(SimFormats, TextIsTheRowsAlone) {
    const Ran ran = run(RERADIZ_SIM_TOOL, "'" + demo + "'" + demoDay + " --format text");
    EXPECT_EQ(ran.exitCode, 0);
    EXPECT_EQ(std::count(ran.out.begin(), ran.out.end(), '\n'), 25);
    EXPECT_NE(ran.out.find("\nRERADIZ.EXE Rel 1.00 "), std::string::npos);
    EXPECT_EQ(ran.out.find("attributes"), std::string::npos);
    EXPECT_EQ(ran.out.find('|'), std::string::npos);
}

TEST(SimFormats, AnsiIsColourThenCursorAndExit) {
    const Ran ran = run(RERADIZ_SIM_TOOL, "'" + demo + "'" + demoDay + " --format ansi");
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(ran.out.rfind("\x1b[38;2;255;255;255m\x1b[48;2;0;0;170m", 0), 0u)
        << "white on blue from the first cell";
    const std::string ending = "\x1b[0m\ncursor 19 1 visible\nexit 0\n";
    // The size is asserted first because the subtraction below is unsigned: output shorter than
    // the ending would wrap round to a huge position and substr would throw.
    ASSERT_GE(ran.out.size(), ending.size());
    EXPECT_EQ(ran.out.substr(ran.out.size() - ending.size()), ending);
}

TEST(SimFormats, PngOfTheClosingScreen) {
    const std::string file = scratch("closing.png");
    const Ran ran = run(RERADIZ_SIM_TOOL, "'" + demo + "'" + demoDay + " --png '" + file + "'");
    EXPECT_EQ(ran.exitCode, 0);
    png_image image{};
    // libpng wants the version set before reading begins. The format is chosen after the header is
    // read and before PNG_IMAGE_SIZE, which depends on it: 720 by 400 pixels of three bytes make
    // 864000 bytes.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str())) << ran.err;
    image.format = PNG_FORMAT_RGB;
    std::string pixels(PNG_IMAGE_SIZE(image), '\0');
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(image.width, 720u);
    EXPECT_EQ(image.height, 400u);
    // The explicit length is needed because the expected pixel begins with zero bytes, which would
    // otherwise end the string at once.
    EXPECT_EQ(pixels.substr(0, 3), std::string("\x00\x00\xAA", 3)) << "blue at the top left";
    std::remove(file.c_str());
}

struct UsageCase {
    const char* name;
    const char* tool;
    // Held as a string because the cases build it from the demo path at run time; a pointer would
    // outlive the temporary text.
    std::string arguments;
};

class BadUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(BadUsage, ExitsTwoWithOneLineOnStderr) {
    const Ran ran = run(GetParam().tool, GetParam().arguments);
    EXPECT_EQ(ran.exitCode, 2);
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
    EXPECT_EQ(ran.out, "");
}

// Several cases lie just past a limit: row 26 of 25, column 0 where counting starts at 1, and
// column 41 in mode 1, which has 40 columns. The 30th of February has the right form but is no
// day.
INSTANTIATE_TEST_SUITE_P(
    Tools, BadUsage,
    testing::Values(
        UsageCase{"SimUnknownFormat", RERADIZ_SIM_TOOL, "'" + demo + "' --format html"},
        UsageCase{"CheckNoFolder", RERADIZ_CHECK_TOOL, ""},
        UsageCase{"CheckNotAFolder", RERADIZ_CHECK_TOOL, "/nonexistent"},
        UsageCase{"CheckBadDate", RERADIZ_CHECK_TOOL, "'" + demo + "' --date 1991-02-30"},
        UsageCase{"CheckDateWithoutValue", RERADIZ_CHECK_TOOL, "'" + demo + "' --date"},
        UsageCase{"CheckBadDir", RERADIZ_CHECK_TOOL, "'" + demo + "' --dir WORK"},
        UsageCase{"CheckUnknownOption", RERADIZ_CHECK_TOOL, "'" + demo + "' --fix x"},
        UsageCase{"CheckTwoFolders", RERADIZ_CHECK_TOOL, "'" + demo + "' '" + demo + "'"},
        UsageCase{"CheckNoSuchDirectory", RERADIZ_CHECK_TOOL, "'" + demo + "' --dir '\\NODIR'"},
        UsageCase{"CheckDirWithTrailingBackslash", RERADIZ_CHECK_TOOL,
                  "'" + demo + "' --dir '\\WORK\\'"},
        UsageCase{"CheckLastOptionUnknown", RERADIZ_CHECK_TOOL, "'" + demo + "' --bogus"},
        UsageCase{"SimLastOptionUnknown", RERADIZ_SIM_TOOL, "'" + demo + "' --bogus"},
        UsageCase{"SimNoSuchDirectory", RERADIZ_SIM_TOOL, "'" + demo + "' --dir '\\NODIR'"},
        UsageCase{"SimDirWithoutBackslash", RERADIZ_SIM_TOOL, "'" + demo + "' --dir WORK"},
        UsageCase{"SimDayFirst", RERADIZ_SIM_TOOL, "'" + demo + "' --date 15-03-1991"},
        UsageCase{"SimCursorOffTheScreen", RERADIZ_SIM_TOOL, "'" + demo + "' --cursor 26,1"},
        UsageCase{"SimCursorColumnZero", RERADIZ_SIM_TOOL, "'" + demo + "' --cursor 1,0"},
        UsageCase{"SimCursorPast40Columns", RERADIZ_SIM_TOOL,
                  "'" + demo + "' --mode 1 --cursor 1,41"},
        UsageCase{"SimFlagWithAValue", RERADIZ_SIM_TOOL, "'" + demo + "' --trace=yes"}),
    support::CaseName{});

// An unknown option is named as one, wherever it stands.
TEST(BadUsageLine, NamesAnUnknownOption) {
    for (const char* tool : {RERADIZ_SIM_TOOL, RERADIZ_CHECK_TOOL}) {
        // The option stands last, first and in the middle, so it must be named whether or not
        // another argument follows that could pass for its value.
        for (const std::string& arguments : {"'" + demo + "' --bogus", "--bogus '" + demo + "'",
                                             "'" + demo + "' --bogus --date 1991-03-15"}) {
            const Ran ran = run(tool, arguments);
            EXPECT_NE(ran.err.find("unknown option --bogus"), std::string::npos)
                << tool << " " << arguments << ": " << ran.err;
        }
    }
}

// The options of a doc's table: the first cell's leading `--name`.
std::vector<std::string> documentedOptions(const std::string& doc) {
    std::ifstream in(doc);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) {
        // Takes the name from position 3, behind the bar, space and backquote, up to the next
        // space or backquote. In a row starting "| `--date`" the name ends before position 9,
        // which gives the six characters "--date".
        if (line.rfind("| `--", 0) == 0)
            names.push_back(line.substr(3, line.find_first_of(" `", 3) - 3));
    }
    return names;
}

struct HelpCase {
    const char* name;
    const char* tool;
    const char* argument;
    std::vector<std::string> options;  // each must appear in the usage
};

class Help : public testing::TestWithParam<HelpCase> {};

TEST_P(Help, PrintsTheUsageWithEveryOptionAndExitsZero) {
    const HelpCase& c = GetParam();
    // With an empty list the loop over the options would check nothing and the test would still
    // pass.
    ASSERT_FALSE(c.options.empty());
    // A folder and other options around it do not stop the usage.
    const Ran ran = run(c.tool, "'" + demo + "' " + c.argument + " --date 1991-03-15");
    EXPECT_EQ(ran.exitCode, 0) << ran.err;
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.out.rfind("usage: ", 0), 0u) << ran.out;
    // The blanks on both sides make the whole name match, so a longer option that merely begins
    // with it does not count.
    for (const std::string& option : c.options)
        EXPECT_NE(ran.out.find("  " + option + " "), std::string::npos) << option << "\n"
                                                                        << ran.out;
    EXPECT_NE(ran.out.find("-h, --help"), std::string::npos);
}

// Read while the program's globals are set up, before a test could report a failure. A document
// that cannot be opened just leaves the list empty, which the count in SimTool then brings to
// light.
const std::vector<std::string> simOptions =
    documentedOptions(RERADIZ_SOURCE_DIR "/docs/reradiz-sim.md");

INSTANTIATE_TEST_SUITE_P(
    Tools, Help,
    testing::Values(HelpCase{"SimLong", RERADIZ_SIM_TOOL, "--help", simOptions},
                    HelpCase{"SimShort", RERADIZ_SIM_TOOL, "-h", simOptions},
                    HelpCase{"CheckLong", RERADIZ_CHECK_TOOL, "--help", {"--dir", "--date"}},
                    HelpCase{"CheckShort", RERADIZ_CHECK_TOOL, "-h", {"--dir", "--date"}}),
    support::CaseName{});

TEST(SimTool, TheDocumentListsTheOptions) {
    EXPECT_GE(simOptions.size(), 18u) << "the table of docs/reradiz-sim.md was not read";
}

TEST(Directories, AnyCaseAndDepthThatIsThere) {
    const std::string folder = scratch("dirs");
    std::filesystem::create_directories(folder + "/Work/Notes");
    // The stream is a temporary, closed at the end of this statement, so the file is fully written
    // before either tool starts.
    std::ofstream(folder + "/Work/Notes/RERADIZ.CTL", std::ios::binary)
        << support::controlFile({"5", "12-24-1991", "Y", "CHKDSK", "\\NOTES.TXT"});
    for (const char* dir : {"\\WORK\\NOTES", "\\work\\notes"}) {
        const Ran check = run(RERADIZ_CHECK_TOOL, "'" + folder + "' --date 1991-03-15 --dir '" +
                                                      std::string(dir) + "'");
        EXPECT_EQ(check.err, "") << dir;
        // The host folder is Work/Notes, yet the report names it in capitals for both spellings of
        // the option.
        EXPECT_NE(check.out.find("started in C:\\WORK\\NOTES."), std::string::npos) << check.out;
        const Ran sim = run(RERADIZ_SIM_TOOL, "'" + folder + "' --date 1991-03-15 --dir '" +
                                                  std::string(dir) + "' --format text");
        EXPECT_EQ(sim.exitCode, 0) << dir << ": " << sim.err;
    }
    std::filesystem::remove_all(folder);
}

// Leap days and the ends of the years DOS can report are days; the 29th of February
// of a common year is not.
TEST(DateOption, TakesEveryDayDosCanReport) {
    // 2000 is a leap year because it divides by 400. The other two are the first and last day of
    // the accepted range, 1980 to 2099.
    for (const char* day : {"1992-02-29", "2000-02-29", "1980-01-01", "2099-12-31"}) {
        const Ran ran = run(RERADIZ_SIM_TOOL, "'" + demo + "' --format text --date " + day);
        EXPECT_EQ(ran.exitCode, 0) << day << ": " << ran.err;
    }
    // 1900-02-28 is a real day but lies before 1980, and 2100-01-01 is one day past the end. The
    // last one fails on its form, a month of one digit.
    for (const char* day : {"1991-02-29", "1900-02-28", "2100-01-01", "1991-13-01", "1991-1-01"}) {
        const Ran ran = run(RERADIZ_SIM_TOOL, "'" + demo + "' --date " + day);
        EXPECT_EQ(ran.exitCode, 2) << day;
    }
}

TEST(CheckTool, DemoReadsCleanly) {
    const Ran ran = run(RERADIZ_CHECK_TOOL, "'" + demo + "'" + demoDay);
    EXPECT_EQ(ran.exitCode, 0) << ran.out;
    EXPECT_NE(ran.out.find("C:\\COMMAND.COM \"/C TYPE C:\\NOTES.TXT\""), std::string::npos)
        << ran.out;
    EXPECT_EQ(ran.err, "");
}

TEST(CheckTool, LineFeedsAloneExitOne) {
    const std::string folder = scratch("lf");
    std::filesystem::create_directories(folder);
    // Binary mode keeps the line feeds bare. The first line, "10", fills columns 1 and 2, so its
    // lone LF is reported at column 3. This gives exit code 1, apart from the 2 of bad usage.
    std::ofstream(folder + "/RERADIZ.CTL", std::ios::binary)
        << "10\n03-15-1991\nY\nCHKDSK\n\\NOTES.TXT\n";
    const Ran ran = run(RERADIZ_CHECK_TOOL, "'" + folder + "'" + demoDay);
    EXPECT_EQ(ran.exitCode, 1);
    EXPECT_NE(ran.out.find("warning lf-line-ends: line 1, column 3: a line ends with LF alone"),
              std::string::npos)
        << ran.out;
    std::filesystem::remove_all(folder);
}

}  // namespace
