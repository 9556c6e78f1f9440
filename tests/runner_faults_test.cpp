// reradiz-sim's --fault and --block: what a run with them shows, and the one line
// and exit code 2 of a bad value.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support.h"

namespace {

// Starts the tool named by RERADIZ_SIM_TOOL through the shell and checks its exit code and what it
// wrote to its two output streams. The fixture gives a test a folder of its own; the test puts
// RERADIZ.CTL there, and run() hands the folder to the tool with a fixed date and the options.
// Both streams go to files in that same folder and are read back into an Output, so the control
// file has to be written before run() is called.
struct Output {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Runner : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests apart that run at the same time in separate
        // processes.
        folder_ = std::filesystem::temp_directory_path() /
                  ("reradiz-runner-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void controlFile(const std::string& bytes) {
        // The stream is a temporary, destroyed at the end of the statement, so the file is closed
        // before the tool opens it.
        std::ofstream(folder_ / "RERADIZ.CTL", std::ios::binary) << bytes;
    }

    Output run(const std::string& options) {
        const std::filesystem::path out = folder_ / "out.txt";
        const std::filesystem::path err = folder_ / "err.txt";
        // The paths are quoted for the shell, but the options are not: the shell has to split them
        // into separate arguments.
        std::string command = std::string(RERADIZ_SIM_TOOL) + " '" + folder_.string() +
                              "' --date 1991-03-15 " + options + " >'" + out.string() + "' 2>'" +
                              err.string() + "'";
        int status = std::system(command.c_str());
        Output result;
        // std::system gives a wait status, not the exit code. A tool ended by a signal becomes -1,
        // which matches neither 0 nor 2.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = readAll(out);
        result.err = readAll(err);
        return result;
    }

    std::filesystem::path folder_;
};

TEST_F(Runner, CriticalErrorOnTheOpenShowsTheReportAndTheCloseOfTheHandle) {
    controlFile(support::otherDayFile());
    Output result = run("--fault 3D:1:critical=2 --trace");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("|Error 71 at pgm-ctr: 20 "), std::string::npos);
    // The two literals are one string, so the close must follow the open directly in the trace,
    // with the handle 5 that the open returned.
    EXPECT_NE(result.out.find("dos 3D00 handle 0 argument 0 ok 5 \"RERADIZ.CTL\" injected\n"
                              "dos 3E00 handle 5 argument 0 ok 0\n"),
              std::string::npos);
    EXPECT_NE(result.out.find("fault 3D:1:critical=2 struck dos 3D00 call 1 at step 20\n"),
              std::string::npos);
}

TEST_F(Runner, RefusedGrowWithASmallBlockGivesError7ForALongValue) {
    // 0x460 paragraphs are 17920 bytes, so a value of 20000 bytes cannot fit even in the whole
    // block.
    controlFile(support::controlFile({"10", std::string(20000, 'D').c_str(), "Y"}));
    Output result = run("--block 0x460 --fault 4A:2:error=8 --trace");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("|Error 7 at pgm-ctr: 50 "), std::string::npos);
    EXPECT_NE(result.out.find("fault 4A:2:error=8 struck dos 4A00 call 2 before the first step"),
              std::string::npos);
}

TEST_F(Runner, FaultThatNeverStrikesIsListedAsSuch) {
    controlFile(support::otherDayFile());
    Output result = run("--fault 4B:1:error=8 --fault 3F:1:overread=10 --trace");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("fault 4B:1:error=8 did not strike: the run made 0 such calls\n"),
              std::string::npos);
    EXPECT_NE(result.out.find("fault 3F:1:overread=10 struck dos 3F00 call 1 at step 20\n"),
              std::string::npos);
}

TEST_F(Runner, BreakDuringTheReadEndsTheRunWithoutAReport) {
    controlFile(support::otherDayFile());
    Output result = run("--fault 3F:1:break");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out.find("Error"), std::string::npos);
    EXPECT_NE(result.out.find("exit 0\n"), std::string::npos);
}

TEST_F(Runner, BadValueGivesOneLineAndExitCode2) {
    controlFile(support::otherDayFile());
    for (const char* options :
         {"--fault 3D", "--fault 3D:1", "--fault 3D:0:error=2", "--fault 13D:1:error=2",
          "--fault G0:1:break", "--fault 3D:x:break", "--fault 3D:1:error=",
          "--fault 3D:1:error=70000", "--fault 3D:1:critical=256", "--fault 3D:1:error=2,bogus=1",
          "--fault 3D:1:critical=2,extended=3", "--fault 3D:1:break=1", "--fault 3D:1:device",
          "--fault 44:1:overread=4", "--fault 3D:1:melts", "--block 0", "--block 0x9001",
          "--memory 0x800 --block 0x900", "--block many"}) {
        SCOPED_TRACE(options);
        Output result = run(options);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.out.empty());
        // This must stop the test: for an empty text size() - 1 wraps round to npos, which is also
        // what find returns, and the next check would pass.
        ASSERT_FALSE(result.err.empty());
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1);  // one line
    }
}

}  // namespace
