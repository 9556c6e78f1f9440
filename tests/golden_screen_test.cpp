// The program's looks on the simulated PC against the golden screens: the whole text
// form, byte for byte, so that a wrong glyph, attribute, cursor or command line fails.
#include <gtest/gtest.h>

#include <fstream>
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

// The title covers row 1 and the countdown the start of row 2, so the demo's reminder
// begins on row 3: every line of it that holds text is on the screen, as typed, when
// the after-command starts.
TEST(DemoReminder, EveryLineWithTextIsSeenUnderTheTitleAndTheFinalLine) {
    sim::Config config;
    config.driveFolder = RERADIZ_DEMO_DIR;
    config.date = triggerDay;
    config.stopAtExec = 2;
    sim::Machine machine(config);
    const sim::ScreenState screen = sim::screenState(machine, machine.run());
    std::ifstream file(std::string(RERADIZ_DEMO_DIR) + "/NOTES.TXT", std::ios::binary);
    std::string line;
    int row = 0;
    int withText = 0;
    while (std::getline(file, line) && line.find('\x1A') == std::string::npos) {
        ++row;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        ++withText;
        std::string shown;
        for (size_t column = 1; column <= line.size(); ++column)
            shown += static_cast<char>(screen.cell(row, static_cast<int>(column)).character);
        EXPECT_EQ(shown, line) << "line " << row << " of NOTES.TXT is covered";
        EXPECT_EQ(screen.cell(row, 1).attribute, 0x07) << "line " << row;
    }
    EXPECT_GE(withText, 3);
}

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
