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

#include "platform/sim/machine.h"
#include "platform/sim/snapshot.h"
#include "support.h"

namespace {

struct Ran {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string scratch(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("reradiz-tool-options-" + std::to_string(getpid()) + "-" + name))
        .string();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the tool with its stdout on a pipe, so it sees no terminal.
Ran run(const std::string& tool, const std::string& arguments) {
    const std::string errFile = scratch("stderr");
    const std::string command = "'" + tool + "' " + arguments + " 2>'" + errFile + "'";
    Ran ran;
    std::FILE* pipe = popen(command.c_str(), "r");
    char block[4096];
    for (size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;)
        ran.out.append(block, got);
    const int status = pclose(pipe);
    ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ran.err = readFile(errFile);
    std::remove(errFile.c_str());
    return ran;
}

const std::string demo = RERADIZ_SOURCE_DIR "/examples/demo";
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
    EXPECT_EQ(ran.out.rfind("\x1b[38;2;255;255;255m\x1b[48;2;0;0;170m", 0), 0u)
        << "white on blue from the first cell";
    const std::string ending = "\x1b[0m\ncursor 19 1 visible\nexit 0\n";
    ASSERT_GE(ran.out.size(), ending.size());
    EXPECT_EQ(ran.out.substr(ran.out.size() - ending.size()), ending);
}

TEST(SimFormats, PngOfTheClosingScreen) {
    const std::string file = scratch("closing.png");
    const Ran ran = run(RERADIZ_SIM_TOOL, "'" + demo + "'" + demoDay + " --png '" + file + "'");
    EXPECT_EQ(ran.exitCode, 0);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str())) << ran.err;
    image.format = PNG_FORMAT_RGB;
    std::string pixels(PNG_IMAGE_SIZE(image), '\0');
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(image.width, 720u);
    EXPECT_EQ(image.height, 400u);
    EXPECT_EQ(pixels.substr(0, 3), std::string("\x00\x00\xAA", 3)) << "blue at the top left";
    std::remove(file.c_str());
}

struct UsageCase {
    const char* name;
    const char* tool;
    std::string arguments;
};

class BadUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(BadUsage, ExitsTwoWithOneLineOnStderr) {
    const Ran ran = run(GetParam().tool, GetParam().arguments);
    EXPECT_EQ(ran.exitCode, 2);
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
    EXPECT_EQ(ran.out, "");
}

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
        UsageCase{"CheckTwoFolders", RERADIZ_CHECK_TOOL, "'" + demo + "' '" + demo + "'"}),
    support::CaseName{});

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
