// The program's looks on the simulated PC against the golden screens: the whole text
// form, byte for byte, so that a wrong glyph, attribute, cursor or command line fails.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "golden.h"
#include "platform/sim/machine.h"
#include "platform/sim/snapshot.h"
#include "support.h"

namespace {

struct GoldenCase {
    const char* name;  // the file in tests/golden, and the test's name
    bool demoFolder;   // examples/demo as drive C:; otherwise an empty drive
    platform::DosDate date;
    uint8_t videoMode;
    std::optional<unsigned> stopAtExec;
};

// The demo's trigger date is 15 March 1991; the 16th is another day.
constexpr platform::DosDate triggerDay{1991, 3, 15};
constexpr platform::DosDate otherDay{1991, 3, 16};

class GoldenScreen : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenScreen, MatchesTheFile) {
    const GoldenCase& c = GetParam();
    sim::Config config;
    if (c.demoFolder) {
        config.driveFolder = RERADIZ_DEMO_DIR;
    }
    config.date = c.date;
    config.videoMode = c.videoMode;
    config.stopAtExec = c.stopAtExec;
    sim::Machine machine(config);
    const std::string text = sim::snapshotText(machine, machine.run());
    if (golden::updating()) {
        golden::write(c.name, text);
        return;
    }
    const std::optional<std::string> want = golden::text(c.name);
    ASSERT_TRUE(want) << "no golden screen " << golden::path(c.name)
                      << " (tools/update-golden writes it)";
    // Cell by cell first, for a message that points at the cell.
    golden::expectScreen(*sim::parseScreenText(text), c.name);
    EXPECT_EQ(text, *want) << "differs from " << golden::path(c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, GoldenScreen,
    testing::Values(
        // The reminder, the title and the final line, as the after-command finds them.
        GoldenCase{"demo_after_command", true, triggerDay, 3, 2u},
        GoldenCase{"demo_end", true, triggerDay, 3, std::nullopt},
        GoldenCase{"closing_mode3", true, otherDay, 3, std::nullopt},
        GoldenCase{"closing_mode7", true, otherDay, 7, std::nullopt},
        GoldenCase{"closing_mode1", true, otherDay, 1, std::nullopt},
        // No control file on the drive: the report of error 53 at the opening step.
        GoldenCase{"error_no_control_file", false, triggerDay, 3, std::nullopt}),
    support::CaseName());

// The reader takes back what the writer wrote, so the DOSBox tests compare against the
// same cells the files show.
TEST(GoldenScreenText, ReadsBackWhatItWrites) {
    sim::Config config;
    config.videoMode = 1;
    sim::Machine machine(config);
    machine.putText(0, 0, "\x01\xC9\xCD\xBB", 0x4E);
    machine.putText(5, 39, "\xFF", 0x70);
    const std::string text = sim::snapshotText(machine, sim::RunResult{});
    const std::optional<sim::ScreenState> read = sim::parseScreenText(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(sim::screenText(*read), text);
    EXPECT_EQ(read->cell(1, 2).character, 0xC9);
    EXPECT_EQ(read->cell(1, 2).attribute, 0x4E);
    EXPECT_EQ(read->cell(6, 40).character, 0xFF);
    EXPECT_FALSE(sim::parseScreenText(text.substr(0, text.size() / 2)));
}

}  // namespace
