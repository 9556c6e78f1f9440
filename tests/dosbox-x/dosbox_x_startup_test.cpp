// RERADIZ.EXE's start-up checks on machines DOSBox cannot be: an 8086, an 80286
// and DOS 1. The batch starts the program itself (CAPTURE.EXE needs an 80286) and
// SNAP86.EXE saves the screen after it; what went through DOS comes from DOSBox-X's
// console device.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/dosbox-x/dosbox_x_session.h"
#include "tests/dosbox/capture_screen.h"
#include "tests/dosbox/screen_checks.h"
#include "tests/golden.h"

namespace dosbox {
namespace {

struct StartupCase {
    const char* name;
    Processor processor;
    std::optional<std::string> dosVersion;  // as for DOSBox's `ver set`
    uint16_t reportedVersion;               // function 30h: major low, minor high
    std::string message;
};

void PrintTo(const StartupCase& c, std::ostream* out) {
    *out << c.name;
}

class DosboxXStartup : public testing::TestWithParam<StartupCase> {};

// The message alone, through DOS, with no line end; nothing else on a cleared
// screen; return code 0 from function 00h, both as DOS keeps it and as the batch
// sees it.
TEST_P(DosboxXStartup, ShowsOnlyTheMessageAndReturnsZero) {
    const StartupCase& c = GetParam();
    Scenario scenario = triggerDate(1, "Y");
    scenario.dosVersion = c.dosVersion;
    scenario.processor = c.processor;
    const DosboxXRun run = runInDosboxX(scenario, StartedBy::batch);
    ASSERT_EQ(run.outcome.problem, "");
    ASSERT_TRUE(run.outcome.capture);
    const Capture& screen = *run.outcome.capture;
    EXPECT_EQ(screen.header.dosVersion, c.reportedVersion)
        << "the DOS version setting did not take";

    EXPECT_EQ(run.console, c.message) << "what went through DOS's console";
    ExpectedScreen expected;
    expected.put(1, 1, c.message, lightGreyOnBlack);
    expectRows(screen, expected);
    expectCursorAt(screen, 1, static_cast<int>(c.message.size()) + 1);
    EXPECT_EQ(screen.returnCode(), 0);
    EXPECT_EQ(screen.endKind(), 0) << "0 = ended normally (not by Ctrl+C or a critical error)";
    EXPECT_EQ(run.batchReturnCode, 0) << "errorlevel after the program";
    EXPECT_EQ(run.outcome.driveFiles.count("MID.BIN"), 0u) << "the after-command ran";
}

INSTANTIATE_TEST_SUITE_P(
    Machines, DosboxXStartup,
    testing::Values(
        StartupCase{"Processor8086", Processor::i8086, std::nullopt, 0x0005, "No 80286/80386"},
        StartupCase{"Dos110", Processor::i80386, "1 10", 0x0A01, "Requires DOS 2/3.XX"},
        // The DOS version is checked before the processor.
        StartupCase{"Dos110OnAn8086", Processor::i8086, "1 10", 0x0A01, "Requires DOS 2/3.XX"}),
    [](const testing::TestParamInfo<StartupCase>& param) { return std::string(param.param.name); });

// The same batch on an 80286 or an 80386 gets past every start-up check: so the
// processor setting of the rows above took effect (a setting DOSBox-X does not know
// gives an 80386 without a word).
class DosboxXStartupPasses : public testing::TestWithParam<Processor> {};

TEST_P(DosboxXStartupPasses, TheSameBatchEndsWithTheClosingScreen) {
    Scenario scenario = otherDay();
    scenario.processor = GetParam();
    const DosboxXRun run = runInDosboxX(scenario, StartedBy::batch);
    ASSERT_EQ(run.outcome.problem, "");
    ASSERT_TRUE(run.outcome.capture);
    EXPECT_EQ(run.console, "") << "nothing goes through DOS on another day";
    golden::expectScreen(screenState(*run.outcome.capture), "closing_mode3");
    EXPECT_EQ(run.outcome.capture->returnCode(), 0);
    EXPECT_EQ(run.batchReturnCode, 0);
}

// What a program finds out the processor is, with each setting the tests use: so the
// rows above and every scenario of dosbox-x-286/ ran on the processor they name.
struct ProbeCase {
    Processor processor;
    const char* answer;
};

class DosboxXProcessor : public testing::TestWithParam<ProbeCase> {};

TEST_P(DosboxXProcessor, IsTheOneTheSettingNames) {
    std::ifstream in(RERADIZ_CPUPROBE_EXE, std::ios::binary);
    ASSERT_TRUE(in) << RERADIZ_CPUPROBE_EXE << " is not built";
    Scenario scenario = otherDay();
    scenario.processor = GetParam().processor;
    scenario.program = "CPUPROBE.EXE";
    scenario.files[scenario.program] = std::string(std::istreambuf_iterator<char>(in), {});
    const DosboxXRun run = runInDosboxX(scenario, StartedBy::batch);
    ASSERT_EQ(run.outcome.problem, "");
    EXPECT_EQ(run.console, GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Machines, DosboxXProcessor,
                         testing::Values(ProbeCase{Processor::i8086, "8086"},
                                         ProbeCase{Processor::i80286, "80286"},
                                         ProbeCase{Processor::i80386, "80386"}),
                         [](const testing::TestParamInfo<ProbeCase>& probe) {
                             return std::string("Processor") + probe.param.answer;
                         });

INSTANTIATE_TEST_SUITE_P(Machines, DosboxXStartupPasses,
                         testing::Values(Processor::i80286, Processor::i80386),
                         [](const testing::TestParamInfo<Processor>& processor) {
                             return std::string(processor.param == Processor::i80286
                                                    ? "Processor80286"
                                                    : "Processor80386");
                         });

}  // namespace
}  // namespace dosbox
