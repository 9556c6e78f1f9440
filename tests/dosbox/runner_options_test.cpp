// The command lines of reradiz-dos, reradiz-dos-figures and the DOSBox-X runner: the
// usage on --help and -h, and one line on stderr with exit code 2 for a bad command
// line, the date and the directory checked as reradiz-sim checks them. None of these
// starts an emulator.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support.h"

namespace {

// The exit code stays -1 unless the command ended by itself, so a crash matches neither the 0 nor
// the 2 the tests expect.
struct Ran {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the command through the shell, so quotes and variable settings in it are interpreted there.
// popen carries one stream, which is standard output here; standard error goes through a temporary
// file that is read back and then deleted.
Ran run(const std::string& command) {
    // The process id keeps test processes running side by side off each other's file. Runs within
    // one process follow one another and reuse the name.
    const std::string errFile = (std::filesystem::temp_directory_path() /
                                 ("reradiz-runner-options-" + std::to_string(getpid())))
                                    .string();
    Ran ran;
    std::FILE* pipe = popen((command + " 2>'" + errFile + "'").c_str(), "r");
    char block[4096];
    // The pipe is read to its end before pclose, so a command with a long usage text is not stuck
    // on a full pipe or cut off.
    for (size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;)
        ran.out.append(block, got);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code itself. A command the shell cannot find
    // comes back as 127, which also fails both tests.
    ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read after pclose has waited for the command, when everything it wrote to standard error is
    // in the file.
    std::ifstream in(errFile, std::ios::binary);
    ran.err.assign(std::istreambuf_iterator<char>(in), {});
    std::remove(errFile.c_str());
    return ran;
}

// The single quotes keep a path with blanks one shell word. CI=1 is set for this one command, not
// for the test process.
const std::string dos = "CI=1 '" RERADIZ_DOS_TOOL "'";
const std::string figures = "'" RERADIZ_DOS_FIGURES_TOOL "'";
const std::string dosboxX = "node '" RERADIZ_DOSBOX_X_RUNNER "'";
// Begins with a blank because it is appended straight after a tool's command.
const std::string demo = " '" RERADIZ_SOURCE_DIR "/examples/demo'";

struct HelpCase {
    const char* name;
    std::string command;
    std::vector<std::string> options;
};

// GoogleTest finds this by overload and prints the case's name instead of the struct's contents.
void PrintTo(const HelpCase& c, std::ostream* out) {
    *out << c.name;
}

class RunnerHelp : public testing::TestWithParam<HelpCase> {};

TEST_P(RunnerHelp, PrintsTheUsageWithEveryOptionAndExitsZero) {
    const HelpCase& c = GetParam();
    for (const char* help : {" --help", " -h"}) {
        // In the Dos case the help option comes after a valid folder, so asking for help has to
        // win over starting a run.
        const Ran ran = run(c.command + help);
        EXPECT_EQ(ran.exitCode, 0) << help << ": " << ran.err;
        EXPECT_EQ(ran.err, "") << help;
        // rfind from position 0 can match at the very start alone, so this checks that the output
        // begins with the text.
        EXPECT_EQ(ran.out.rfind("usage: ", 0), 0u) << help << ": " << ran.out;
        // Two blanks before and one after tie the match to an entry in the option list: "[--date"
        // in a synopsis does not count, nor does a longer option that begins the same way. The
        // Figures case lists "-h," because the comma is part of what stands between those blanks.
        for (const std::string& option : c.options)
            EXPECT_NE(ran.out.find("  " + option + " "), std::string::npos) << option << "\n"
                                                                            << ran.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Runners, RunnerHelp,
                         testing::Values(HelpCase{"Dos",
                                                  dos + demo,
                                                  {"--date", "--dir", "--window", "--headless",
                                                   "--format", "--png", "--no-cursor"}},
                                         HelpCase{"Figures", figures, {"-h,"}},
                                         HelpCase{"DosboxX",
                                                  dosboxX,
                                                  {"--modules", "--drive", "--batch", "--cpu",
                                                   "--dos", "--timeout", "--ctrl-break", "--after",
                                                   "--type-before"}}),
                         support::CaseName{});

struct UsageCase {
    const char* name;
    std::string command;
    std::string said;  // what the one line on stderr must hold
};

void PrintTo(const UsageCase& c, std::ostream* out) {
    *out << c.name;
}

class RunnerBadUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(RunnerBadUsage, ExitsTwoWithOneLineOnStderr) {
    const UsageCase& c = GetParam();
    const Ran ran = run(c.command);
    EXPECT_EQ(ran.exitCode, 2) << ran.err;
    // Counting line ends demands that the message is finished with a newline and that no usage
    // text follows it.
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
    EXPECT_NE(ran.err.find(c.said), std::string::npos) << ran.err;
    EXPECT_EQ(ran.out, "");
}

// Each command line is meant to trip one check. The DOSBox-X cases for --cpu, --ctrl-break and
// --type-before therefore supply --modules, --drive and --batch, since a missing one of those
// could be reported instead. The backslash in '\\NODIR' is one character after C++ has read it,
// and the shell's single quotes keep it.
INSTANTIATE_TEST_SUITE_P(
    Runners, RunnerBadUsage,
    testing::Values(
        UsageCase{"DosDayFirst", dos + demo + " --date 15-03-1991", "--date wants YYYY-MM-DD"},
        UsageCase{"DosNoSuchDay", dos + demo + " --date 1991-02-30", "no such day"},
        UsageCase{"DosYearDosCannotReport", dos + demo + " --date 2100-01-01", "1980 to 2099"},
        UsageCase{"DosDirWithoutBackslash", dos + demo + " --dir WORK", "--dir wants \\"},
        UsageCase{"DosNoSuchDirectory", dos + demo + " --dir '\\NODIR'", "no such directory"},
        UsageCase{"DosUnknownOption", dos + demo + " --bogus", "unknown option --bogus"},
        UsageCase{"DosNoFolder", dos, "a folder"},
        UsageCase{"DosNotAFolder", dos + " /nonexistent", "no such folder"},
        UsageCase{"FiguresUnknownOption", figures + " --bogus", "unknown option --bogus"},
        UsageCase{"FiguresNoRuns", figures + " 0", "RUNS is a number from 1 to 100"},
        UsageCase{"DosboxXUnknownOption", dosboxX + " --bogus x", "unknown option --bogus"},
        UsageCase{"DosboxXValueMissing", dosboxX + " --modules", "--modules needs a value"},
        UsageCase{"DosboxXUnknownProcessor",
                  dosboxX + " --modules m --drive d --batch RUN.BAT --cpu 486", "--cpu wants"},
        UsageCase{"DosboxXNoBatch", dosboxX + " --modules m --drive d", "--batch is missing"},
        UsageCase{"DosboxXBreakTimeNotANumber",
                  dosboxX + " --modules m --drive d --batch RUN.BAT --ctrl-break soon",
                  "--ctrl-break wants MS"},
        UsageCase{"DosboxXTypingWithoutBreak",
                  dosboxX + " --modules m --drive d --batch RUN.BAT --type-before dir",
                  "--type-before needs --ctrl-break"}),
    support::CaseName{});

}  // namespace
