#include <gtest/gtest.h>

#include <string>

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

TEST(ClosingScreen, TitleBeginsWithTheReleaseAndIs70Long) {
    EXPECT_EQ(reradiz::titleLine.length, 70);
    EXPECT_EQ(str(reradiz::titleLine).substr(0, 21), "RERADIZ.EXE Rel 1.00 ");
}

TEST(ClosingScreen, FortyColumnsWrapAndScrollTheTopAway) {
    sim::Config config;
    config.videoMode = 1;
    sim::Machine machine(config);
    machine.addFile("\\RERADIZ.CTL", support::otherDayFile());
    sim::RunResult result = machine.run();
    // 33 rows of output on 24 scrolling rows: the title's two halves end up on rows
    // 22 and 23, with the cursor on the blank row below them.
    golden::expectScreen(sim::screenState(machine, result), "closing_mode1");
    EXPECT_EQ(support::cursor(machine), std::make_pair(24, 1));
    EXPECT_GT(machine.record().count<sim::CellCopy>(), 0u) << "forty columns must scroll";
}

}  // namespace
