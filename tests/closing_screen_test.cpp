#include <gtest/gtest.h>

#include <string>

#include "platform/sim/machine.h"
#include "reminder/closing_art.h"
#include "support.h"

namespace {

using reradiz::ConstText;

std::string str(ConstText text) {
    return std::string(text.bytes, text.length);
}

std::string padded(ConstText text, size_t width) {
    std::string line = str(text);
    return line + std::string(width - line.size(), ' ');
}

std::vector<std::string> expectedRows() {
    std::vector<std::string> rows;
    for (const ConstText& line : reradiz::closingArtA)
        rows.push_back(str(line));
    rows.push_back(str(reradiz::closingGap));
    for (const ConstText& line : reradiz::closingArtB)
        rows.push_back(str(line));
    rows.push_back(str(reradiz::closingGap));
    for (const ConstText& line : reradiz::closingPhone)
        rows.push_back(str(line));
    rows.push_back(str(reradiz::titleLine));
    return rows;
}

TEST(ClosingScreen, EighteenRowsInWhiteOnBlueAndTheCursorOnRow19) {
    sim::Config config;
    config.cursorRow = 12;
    sim::Machine machine(config);
    machine.putText(3, 0, std::string(80, '#'), 0x4E);
    machine.addFile("\\RERADIZ.CTL", support::otherDayFile());
    sim::RunResult result = machine.run();
    ASSERT_EQ(result.ending, sim::Ending::Exited);
    std::vector<std::string> rows = expectedRows();
    ASSERT_EQ(rows.size(), 18u);
    for (int r = 1; r <= 25; ++r) {
        std::string expected = r <= 18 ? rows[r - 1] : "";
        EXPECT_EQ(support::row(machine, r), expected + support::blanks(80 - expected.size()))
            << "row " << r;
        EXPECT_TRUE(support::rowHasAttribute(machine, r, 1, 80, support::whiteOnBlue))
            << "row " << r;
    }
    EXPECT_EQ(support::cursor(machine), std::make_pair(19, 1));
    EXPECT_TRUE(machine.cursorVisible());
    EXPECT_EQ(machine.record().count<sim::CellCopy>(), 0u)
        << "the closing screen must never scroll";
}

TEST(ClosingScreen, PackedArtUnpacksToEveryRowAsStoredAndEndsAfterTheLast) {
    const std::vector<std::string> rows = expectedRows();
    const uint8_t* runs = reradiz::closingArtRuns.bytes;
    for (int i = 0; i < reradiz::closingArtRows; ++i) {
        char row[reradiz::closingArtRowBytes];
        const uint16_t length = reradiz::unpackClosingArtRow(runs, row);
        EXPECT_EQ(std::string(row, length), rows[static_cast<size_t>(i)]) << "row " << i + 1;
    }
    EXPECT_EQ(runs, reradiz::closingArtRuns.bytes + reradiz::closingArtRunBytes);
}

TEST(ClosingScreen, TitleBeginsWithTheReleaseAndIs70Long) {
    EXPECT_EQ(reradiz::titleLine.length, 70);
    EXPECT_EQ(str(reradiz::titleLine).substr(0, 21), "RERADIZ.EXE Rel 1.00 ");
}

TEST(ClosingScreen, FortyColumnsWrapAndScrollTheTopAway) {
    sim::Config config;
    config.videoMode = 1;
    sim::Machine machine(config);
    machine.addFile("\\RERADIZ.CTL", support::otherDayFile());
    machine.run();
    // 33 rows of output on 24 scrolling rows: the title's two halves end up on rows
    // 22 and 23, with the cursor on the blank row below them.
    std::string title = str(reradiz::titleLine);
    EXPECT_EQ(support::row(machine, 22), title.substr(0, 40));
    EXPECT_EQ(support::row(machine, 23), padded(ConstText{reradiz::titleLine.bytes + 40, 30}, 40));
    EXPECT_EQ(support::row(machine, 24), support::blanks(40));
    EXPECT_EQ(support::cursor(machine), std::make_pair(24, 1));
    EXPECT_EQ(support::row(machine, 25), support::blanks(40));
}

}  // namespace
