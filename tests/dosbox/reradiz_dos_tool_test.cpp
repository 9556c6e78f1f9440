// reradiz-dos as a user runs it: the progress on stderr, the raw snapshot on a pipe,
// and a PNG of the DOSBox screen that is the simulated PC's picture of the same run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sim/machine.h"
#include "tests/dosbox/dosbox_session.h"
#include "tools/view/screen_picture.h"
#include "tools/view/sim_screen.h"

namespace {

// A file that cannot be opened reads as an empty string, so a missing output shows up as a failed
// comparison and not as an exception. Binary mode keeps the PNG's bytes as they are.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ReradizDosTool, PrintsTheSnapshotShowsProgressAndDrawsTheSimulatedPcsPicture) {
    const std::string missing = dosbox::missingTools(false);
    ASSERT_EQ(missing, "") << "not installed or not built";
    // The process id keeps test runs going on at the same time from sharing output files.
    const std::string stem =
        (std::filesystem::temp_directory_path() / ("reradiz-dos-tool-" + std::to_string(getpid())))
            .string();
    const std::string demo = RERADIZ_SOURCE_DIR "/examples/demo";
    const std::string command = "CI=1 '" RERADIZ_DOS_TOOL "' '" + demo +
                                "' --date 1991-03-15 --png '" + stem + ".png' >'" + stem +
                                ".out' 2>'" + stem + ".err'";
    // system() returns a wait status, not the exit code, so WIFEXITED has to hold before
    // WEXITSTATUS means anything.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(stem + ".err");

    const std::string out = readFile(stem + ".out");
    // rfind from position 0 can match only at the very start, so nothing may come before the
    // header line.
    EXPECT_EQ(out.rfind("screen 3 80x25 page 0\n", 0), 0u) << "raw when stdout is a file";
    const std::string err = readFile(stem + ".err");
    const size_t booting = err.find("reradiz-dos: booting DOSBox");
    const size_t running = err.find("reradiz-dos: running RERADIZ.EXE");
    const size_t captured = err.find("reradiz-dos: captured");
    // npos is the largest size_t, so if "captured" were missing the order check below would still
    // pass; each stage is therefore checked for presence first.
    EXPECT_NE(booting, std::string::npos) << err;
    EXPECT_NE(running, std::string::npos) << err;
    EXPECT_NE(captured, std::string::npos) << err;
    EXPECT_LT(booting, running);
    EXPECT_LT(running, captured);

    // Folder and date repeat the command line's arguments; both runs need the same input for the
    // pictures to match.
    sim::Config config;
    config.driveFolder = demo;
    config.date = {1991, 3, 15};
    sim::Machine machine(config);
    const sim::RunResult result = machine.run();
    const std::vector<uint8_t> simulated = view::encodePng(
        view::drawScreen(view::screenOf(sim::screenState(machine, result)), view::defaultFont()));
    const std::string dosbox = readFile(stem + ".png");
    // Compared inside EXPECT_TRUE so that a failure does not print two whole binary PNGs.
    EXPECT_TRUE(std::string(simulated.begin(), simulated.end()) == dosbox)
        << "the DOSBox picture differs from the simulated PC's";
    for (const char* suffix : {".png", ".out", ".err"})
        std::remove((stem + suffix).c_str());
}

// Whether a process still runs whose environment holds `mark`.
bool anyProcessMarked(const std::string& mark) {
    // Entries that are not processes, or whose environ may not be read, give an empty string and
    // so never match.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string environ = readFile((entry.path() / "environ").string());
        if (environ.find(mark) != std::string::npos)
            return true;
    }
    return false;
}

// An after-command that is empty waits in DOSBox's shell for good; when the run is
// given up, the DOSBox that faketime started goes with it.
TEST(ReradizDosTool, AHungRunEndsEveryProcessItStarted) {
    ASSERT_EQ(dosbox::missingTools(false), "") << "not installed or not built";
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("reradiz-dos-hung-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The second line is the same day as --date below, and the empty fourth line is the
    // after-command that hangs.
    std::ofstream(folder / "RERADIZ.CTL", std::ios::binary)
        << "1\r\n03-15-1991\r\nY\r\n\r\nN.TXT\r\n";
    std::ofstream(folder / "N.TXT", std::ios::binary) << "\r\n";
    // Set only for the command, the variable is inherited by its child processes, even those whose
    // parent has already ended.
    const std::string mark = "RERADIZ_HUNG_RUN_MARK=" + std::to_string(getpid());
    const std::string command = mark + " RERADIZ_DOSBOX_SECONDS=6 '" RERADIZ_DOS_TOOL "' '" +
                                folder.string() + "' --date 1991-03-15 >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0) << "the hung run was reported as a success";
    // Looked at once, with no grace period: the processes must be gone by the time the tool itself
    // returns.
    EXPECT_FALSE(anyProcessMarked(mark)) << "a process the run started is still running";
    std::filesystem::remove_all(folder);
}

}  // namespace
