#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "golden.h"
#include "platform/sim/machine.h"
#include "platform/sim/snapshot.h"
#include "reminder/closing_art.h"
#include "support.h"

namespace {

using reradiz::ConstText;

std::string str(ConstText text) {
    return std::string(text.bytes, text.length);
}

TEST(ClosingScreen, EighteenRowsInWhiteOnBlueAndTheCursorOnRow19) {
    sim::Config config;
    config.cursorRow = 12;
    sim::Machine machine(config);
    machine.putText(3, 0, std::string(80, '#'), 0x4E);
    machine.addFile("\\RERADIZ.CTL", support::otherDayFile());
    sim::RunResult result = machine.run();
    ASSERT_EQ(result.ending, sim::Ending::Exited);
    // Every cell of the 25 rows, the old row and the old cursor place gone.
    golden::expectScreen(sim::screenState(machine, result), "closing_mode3");
    EXPECT_EQ(support::cursor(machine), std::make_pair(19, 1));
    EXPECT_TRUE(machine.cursorVisible());
    EXPECT_EQ(machine.record().count<sim::CellCopy>(), 0u)
        << "the closing screen must never scroll";
}

// The readable art the packed runs are made from, row by row, as the program keeps it.
std::vector<std::string> readableArtRows() {
    std::vector<std::string> rows;
    for (const ConstText& line : reradiz::closingArtA)
        rows.push_back(str(line));
    rows.push_back(str(reradiz::closingGap));
    for (const ConstText& line : reradiz::closingArtB)
        rows.push_back(str(line));
    rows.push_back(str(reradiz::closingGap));
    for (const ConstText& line : reradiz::closingPhone)
        rows.push_back(str(line));
    return rows;
}

// The drawn screen is held against the golden file above; this holds the packing
// against its own source, so a fault in the packer or the unpacker shows itself here.
TEST(ClosingScreen, PackedArtUnpacksToEveryRowAsStoredAndEndsAfterTheLast) {
    const std::vector<std::string> rows = readableArtRows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(reradiz::closingArtRows));
    const uint8_t* runs = reradiz::closingArtRuns.bytes;
    for (int i = 0; i < reradiz::closingArtRows; ++i) {
        char row[reradiz::closingArtRowBytes];
        const uint16_t length = reradiz::unpackClosingArtRow(runs, row);
        EXPECT_EQ(std::string(row, length), rows[static_cast<size_t>(i)]) << "row " << i + 1;
    }
    EXPECT_EQ(runs, reradiz::closingArtRuns.bytes + reradiz::closingArtRunBytes);
}

// Also when the mode was set with the keep-screen bit, which the BIOS reports along
// with the mode: that is still mode 1.
TEST(ClosingScreen, FortyColumnsWrapAndScrollTheTopAway) {
    for (bool keptScreen : {false, true}) {
        SCOPED_TRACE(keptScreen ? "mode set keeping the screen" : "mode set clearing it");
        sim::Config config;
        config.videoMode = 1;
        config.modeSetKeepingScreen = keptScreen;
        sim::Machine machine(config);
        machine.addFile("\\RERADIZ.CTL", support::otherDayFile());
        sim::RunResult result = machine.run();
        // 33 rows of output on 24 scrolling rows: the title's two halves end up on rows
        // 22 and 23, with the cursor on the blank row below them.
        golden::expectScreen(sim::screenState(machine, result), "closing_mode1");
        EXPECT_EQ(support::cursor(machine), std::make_pair(24, 1));
        EXPECT_GT(machine.record().count<sim::CellCopy>(), 0u) << "forty columns must scroll";
    }
}

}  // namespace
