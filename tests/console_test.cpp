// The console on its own, driven directly on the simulated PC.
#include "console/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/hardware.h"
#include "platform/sim/machine.h"
#include "reminder/program.h"
#include "runtime/run_state.h"
#include "support.h"

namespace {

using reradiz::ConstText;
using support::cursor;
using support::row;

// Hands over the string's own pointer with its length narrowed to 16 bits, so the string must
// outlive the use. A temporary passed within one writeText call does, since it lives to the end of
// that statement.
ConstText text(const std::string& bytes) {
    return ConstText{bytes.data(), static_cast<uint16_t>(bytes.size())};
}

// Runs `body` on an opened console. A run-time error ends the run as it would
// end the program.
sim::RunResult onConsole(sim::Machine& machine, const std::function<void()>& body) {
    // The console is not closed after `body`: a test that reads the machine afterwards finds it as
    // `body` left it, with the cursor still hidden unless `body` itself called closeConsole.
    return machine.runWith([&] {
        reradiz::resetRun();
        reradiz::openConsole();
        body();
    });
}

// putText counts rows from 0 while the labels count from 1, as the support helpers do. Screen row
// 1 holds "row 1", so after one scroll it holds "row 2".
void fillRows(sim::Machine& machine) {
    for (uint8_t r = 0; r < 25; ++r) {
        machine.putText(r, 0, "row " + std::to_string(r + 1), support::lightGreyOnBlack);
    }
}

TEST(Console, OpensWithTheCursorHiddenAndItsPositionInTheBiosWord) {
    sim::Config config;
    // The configuration counts from 0 and the console from 1: 9 and 4 here are row 10, column 5
    // below.
    config.cursorRow = 9;
    config.cursorColumn = 4;
    sim::Machine machine(config);
    onConsole(machine, [] {
        EXPECT_EQ(reradiz::console.cursorRow, 10);
        EXPECT_EQ(reradiz::console.cursorColumn, 5);
        EXPECT_EQ(reradiz::console.attribute, support::lightGreyOnBlack);
        EXPECT_EQ(reradiz::console.startShape, 0x0607);
        reradiz::writeText(reradiz::literal("x"));
    });
    EXPECT_FALSE(machine.cursorVisible());
    EXPECT_EQ(cursor(machine), std::make_pair(10, 6));
    EXPECT_EQ(support::rowStart(machine, 10, 6), "    x ");
}

// Row 24, counted from 0, is the bottom row 25, which lies outside the part that scrolls. Opening
// there has to move rows 1 to 24 up by one and put the cursor on row 24.
TEST(Console, BottomRowAtOpenScrollsOnceAndKeepsRow25) {
    sim::Config config;
    config.cursorRow = 24;
    sim::Machine machine(config);
    fillRows(machine);
    // The empty body shows that opening alone does the scroll, before anything is written.
    onConsole(machine, [] {});
    EXPECT_EQ(support::rowStart(machine, 1, 6), "row 2 ");
    EXPECT_EQ(support::rowStart(machine, 23, 6), "row 24");
    EXPECT_EQ(row(machine, 24), support::blanks(80));
    EXPECT_EQ(support::rowStart(machine, 25, 6), "row 25");
    EXPECT_EQ(cursor(machine), std::make_pair(24, 1));
}

// Rows and columns count from 1. The start is where the cursor is put before the item is written;
// the cursor fields are where it must be at the end.
struct WriteCase {
    const char* name;
    int startRow;
    int startColumn;
    size_t length;
    bool endLineAfter;
    int firstRow;  // where the item's first byte lands
    int firstColumn;
    int cursorRow;
    int cursorColumn;
};

class FitAndWrap : public testing::TestWithParam<WriteCase> {};

TEST_P(FitAndWrap, PlacesTheItem) {
    const WriteCase& c = GetParam();
    sim::Machine machine;
    std::string item(c.length, 'x');
    item[0] = 'A';
    onConsole(machine, [&] {
        reradiz::moveCursor(static_cast<int16_t>(c.startRow), static_cast<int16_t>(c.startColumn));
        reradiz::writeText(text(item));
        if (c.endLineAfter) {
            reradiz::endLine();
        }
    });
    // Both stay 0 when no row holds the marker, which is what the empty item expects. The search
    // runs after any scrolling, so it gives the place where the first byte ended up.
    int foundRow = 0;
    int foundColumn = 0;
    for (int r = 1; r <= 25 && foundRow == 0; ++r) {
        size_t at = row(machine, r).find('A');
        if (at != std::string::npos) {
            foundRow = r;
            foundColumn = static_cast<int>(at) + 1;
        }
    }
    EXPECT_EQ(std::make_pair(foundRow, foundColumn), std::make_pair(c.firstRow, c.firstColumn));
    EXPECT_EQ(cursor(machine), std::make_pair(c.cursorRow, c.cursorColumn));
}

// From column 60, 21 columns are left. 21 bytes fill them and the cursor goes to 4,1; 30 do not
// fit but would fit a whole row, so they start row 4; 100 exceed any row, so 21 stay on row 3 and
// 79 go to row 4. On row 24 a full row leaves its scroll waiting with the cursor at column 80. A
// following endLine then scrolls twice, once for the full row and once for itself, taking the item
// to row 22. In the wrap case 40 bytes fill row 24, one scroll follows, and the other 60 leave the
// cursor at column 61.
INSTANTIATE_TEST_SUITE_P(
    Items, FitAndWrap,
    testing::Values(WriteCase{"EndsExactlyAtTheLastColumn", 3, 60, 21, false, 3, 60, 4, 1},
                    WriteCase{"TooLongForTheRestStartsANewRow", 3, 60, 30, false, 4, 1, 4, 31},
                    WriteCase{"LongerThanARowWrapsInPlace", 3, 60, 100, false, 3, 60, 4, 80},
                    WriteCase{"FullRowThenEndLineLeavesAnEmptyRow", 3, 1, 80, true, 3, 1, 5, 1},
                    WriteCase{"FullRow24ThenEndLineScrollsTwice", 24, 1, 80, true, 22, 1, 24, 1},
                    WriteCase{"FullRow24WaitsForTheNextOutput", 24, 1, 80, false, 24, 1, 24, 80},
                    WriteCase{"WrapOnRow24ScrollsAtOnce", 24, 41, 100, false, 23, 41, 24, 61},
                    WriteCase{"EmptyItemStaysPut", 7, 80, 0, false, 0, 0, 7, 80}),
    support::CaseName());

// While the scroll waits, the cursor stands at column 80. Measured from there, 79 bytes would not
// fit and would start yet another row. The waiting scroll therefore has to be done before the fit
// is judged, which leaves the '=' row on row 23 and not on row 22.
TEST(Console, PendingScrollHappensBeforeTheNextItemWithoutAFitLineEnd) {
    sim::Machine machine;
    onConsole(machine, [] {
        reradiz::moveCursor(24, 1);
        reradiz::writeText(text(std::string(80, '=')));
        EXPECT_TRUE(reradiz::console.scrollPending);
        reradiz::writeText(text(std::string(79, 'b')));
        EXPECT_FALSE(reradiz::console.scrollPending);
    });
    EXPECT_EQ(row(machine, 23), std::string(80, '='));
    EXPECT_EQ(row(machine, 24), std::string(79, 'b') + " ");
    EXPECT_EQ(cursor(machine), std::make_pair(24, 80));
}

TEST(Console, ScrollUsesOneCopyAndOneFillAndNeverTouchesRow25) {
    sim::Machine machine;
    fillRows(machine);
    onConsole(machine, [] {
        // The emptied row takes the colours in force at the scroll: 15 on 4 gives white on red,
        // while row 25 keeps its old attribute.
        reradiz::setColors(15, 4);
        reradiz::moveCursor(24, 1);
        reradiz::endLine();
    });
    // One scroll is one block copy and one fill, not a store for each cell. The counts cover the
    // opening too, which adds none because the cursor does not start on the bottom row.
    EXPECT_EQ(machine.record().count<sim::CellCopy>(), 1u);
    EXPECT_EQ(machine.record().count<sim::CellFill>(), 1u);
    EXPECT_EQ(support::rowStart(machine, 1, 6), "row 2 ");
    EXPECT_EQ(row(machine, 24), support::blanks(80));
    EXPECT_TRUE(support::rowHasAttribute(machine, 24, 1, 80, support::whiteOnRed));
    EXPECT_EQ(support::rowStart(machine, 25, 6), "row 25");
    EXPECT_EQ(support::attribute(machine, 25, 1), support::lightGreyOnBlack);
}

TEST(Console, ControlBytesAreGlyphs) {
    sim::Machine machine;
    onConsole(machine, [] {
        // The literal is split before "b" because b is a hex digit and would otherwise be taken
        // into the escape \x0D.
        reradiz::writeText(
            text(std::string("a\x07\x08\x09\x0A\x0D"
                             "b",
                             7)));
    });
    EXPECT_EQ(support::rowStart(machine, 1, 7), std::string("a\x07\x08\x09\x0A\x0D"
                                                            "b",
                                                            7));
    // Seven bytes take seven columns: backspace, tab, line feed and carriage return move nothing,
    // and byte 7 rings no bell.
    EXPECT_EQ(cursor(machine), std::make_pair(1, 8));
    EXPECT_TRUE(machine.record().all<sim::Bell>().empty());
}

TEST(Console, DelayingTextAndNumbersAddUp) {
    sim::Machine machine;
    onConsole(machine, [] {
        reradiz::moveCursor(2, 1);
        reradiz::writeText(reradiz::literal("Delaying "));
        // A number that is not negative gets a blank in place of the sign, and each number is
        // followed by a blank. So 5 takes three columns: "Delaying " ends with the cursor at 10,
        // the number brings it to 13, and the 8 bytes of " Seconds" to 21.
        reradiz::writeNumber(5);
        EXPECT_EQ(reradiz::console.cursorColumn, 13);
        reradiz::writeText(reradiz::literal(" Seconds"));
        EXPECT_EQ(reradiz::console.cursorColumn, 21);
        reradiz::endLine();
        reradiz::writeNumber(-32768);
        reradiz::writeNumber(32767);
    });
    EXPECT_EQ(support::rowStart(machine, 2, 21), "Delaying  5  Seconds ");
    EXPECT_EQ(support::rowStart(machine, 3, 15), "-32768  32767  ");
}

struct ColorCase {
    int16_t foreground;
    int16_t background;
    int attribute;  // -1: refused with error 5
};

// A foreground of 16 to 31 sets bit 7 and keeps its low four bits; the background keeps its low
// three bits, placed in bits 4 to 6. So 16 on 7 is 0x80 + 0x70 + 0 = 0xF0, and 15 on 9 is the same
// as 15 on 1. A foreground outside 0 to 31 or a background outside 0 to 15 is refused.
TEST(Console, SetColorsBuildsTheAttribute) {
    const ColorCase cases[] = {
        {15, 4, 0x4F}, {14, 5, 0x5E}, {15, 1, 0x1F}, {31, 0, 0x8F}, {15, 9, 0x1F}, {16, 7, 0xF0},
        {0, 15, 0x70}, {32, 0, -1},   {-1, 0, -1},   {2, 16, -1},   {2, -3, -1},
    };
    for (const ColorCase& c : cases) {
        sim::Machine machine;
        onConsole(machine, [&] {
            // The step entered here is the number the error report prints after "pgm-ctr:".
            reradiz::enterStep(77);
            reradiz::setColors(c.foreground, c.background);
            reradiz::writeText(reradiz::literal("x"));
        });
        if (c.attribute >= 0) {
            EXPECT_EQ(support::attribute(machine, 1, 1), c.attribute)
                << c.foreground << "," << c.background;
        } else {
            // The cursor was at 1,1, so the report goes to the row below. Row 1 without an x shows
            // that the error ended the run before writeText.
            EXPECT_EQ(support::rowStart(machine, 2, 23), "Error 5 at pgm-ctr: 77 ")
                << c.foreground << "," << c.background;
            EXPECT_NE(row(machine, 1)[0], 'x');
        }
    }
}

TEST(Console, MoveCursorLimits) {
    // Row 25 can be reached by an explicit move, although scrolling leaves it alone. The refused
    // cases lie one step outside each limit, plus a negative row.
    struct Case {
        int16_t row;
        int16_t column;
        bool accepted;
    } cases[] = {{25, 80, true}, {1, 1, true},  {26, 1, false}, {0, 1, false},
                 {1, 81, false}, {1, 0, false}, {-1, 5, false}};
    for (const Case& c : cases) {
        sim::Machine machine;
        onConsole(machine, [&] {
            reradiz::moveCursor(3, 3);
            reradiz::enterStep(88);
            reradiz::moveCursor(c.row, c.column);
        });
        if (c.accepted) {
            EXPECT_EQ(cursor(machine), std::make_pair(int{c.row}, int{c.column}));
        } else {
            // The cursor stayed at 3,3: the report starts on the row below it.
            EXPECT_EQ(support::rowStart(machine, 4, 22), "Error 5 at pgm-ctr: 88")
                << c.row << "," << c.column;
        }
    }
}

TEST(Console, BiosCursorWordFollowsEveryCursorChange) {
    sim::Config config;
    // The BIOS keeps one cursor word for each page from offset 0x50, so page 1 has its word at
    // 0x52.
    config.activePage = 1;
    sim::Machine machine(config);
    onConsole(machine, [] {
        reradiz::moveCursor(5, 7);
        reradiz::writeText(reradiz::literal("abc"));
        reradiz::endLine();
        reradiz::clearScreen();
    });
    std::vector<uint16_t> words;
    for (const sim::BiosWordWrite& write : machine.record().all<sim::BiosWordWrite>()) {
        if (write.offset == 0x52) {
            words.push_back(write.value);
        }
    }
    // The high byte is the row and the low byte the column, both from 0, so 5,7 is stored as
    // 0x0406. Three bytes of text make a single write, 0x0409. The first word comes from opening
    // and the last from clearScreen.
    EXPECT_EQ(words, (std::vector<uint16_t>{0x0000, 0x0406, 0x0409, 0x0500, 0x0000}));
    // Page 0's word must stay untouched while page 1 is the active one.
    EXPECT_EQ(machine.record().count<sim::BiosWordWrite>(
                  [](const sim::BiosWordWrite& w) { return w.offset == 0x50; }),
              0u);
}

TEST(Console, SuspendShowsTheCursorAndResumeHidesItAtTheOldPlace) {
    sim::Config config;
    config.cursorShape = 0x0D0E;
    sim::Machine machine(config);
    onConsole(machine, [&] {
        reradiz::moveCursor(3, 1);
        reradiz::suspendConsole();
        EXPECT_TRUE(machine.cursorVisible());
        EXPECT_EQ(machine.cursorShape(), 0x0D0E);
        // Row 3, column 1 counted from 0: an outside program starts with its cursor where the
        // console's output stopped.
        EXPECT_EQ(machine.cursorWord(), 0x0200);
        for (int i = 0; i < 30; ++i) {
            platform::setCursorPosition(0, 24, 0);  // an outside program at work
        }
        reradiz::resumeConsole();
        EXPECT_FALSE(machine.cursorVisible());
        // The cursor was left on the bottom row by the loop, so text at 3,1 shows that resuming
        // went back to the console's own position.
        reradiz::writeText(reradiz::literal("back"));
    });
    EXPECT_EQ(support::rowStart(machine, 3, 4), "back");
}

TEST(Console, CloseRestoresTheShapeFoundAtStartEvenWhenItWasOff) {
    sim::Config config;
    // Bit 5 of the high byte turns the cursor off. Closing must give this shape back as it was
    // found, not switch on a cursor that was off at the start.
    config.cursorShape = 0x2607;
    sim::Machine machine(config);
    onConsole(machine, [] {
        reradiz::moveCursor(9, 9);
        reradiz::closeConsole();
    });
    EXPECT_EQ(machine.cursorShape(), 0x2607);
    EXPECT_EQ(cursor(machine), std::make_pair(9, 9));
}

// The page offset is in bytes from the start of the segment.
struct ModeCase {
    uint8_t mode;
    uint8_t page;
    uint16_t segment;
    uint16_t pageOffset;
    int columns;
    bool keptScreen = false;  // set with the keep-screen bit, which service 0Fh reports
};

class VideoModes : public testing::TestWithParam<ModeCase> {};

TEST_P(VideoModes, WritesTheActivePageWithTheModesColumns) {
    const ModeCase& c = GetParam();
    sim::Config config;
    config.videoMode = c.mode;
    config.modeSetKeepingScreen = c.keptScreen;
    config.activePage = c.page;
    sim::Machine machine(config);
    onConsole(machine, [&] {
        // Only one column is left here, so the two bytes go to row 2. Their place then depends on
        // the column count: a console that took 80 columns in a 40-column mode would store them
        // elsewhere.
        reradiz::moveCursor(1, static_cast<int16_t>(c.columns));
        reradiz::writeText(reradiz::literal("ab"));  // does not fit: starts row 2
    });
    std::vector<sim::CellStore> stores = machine.record().all<sim::CellStore>();
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_EQ(stores[0].segment, c.segment);
    // A cell is two bytes, character and attribute. Mode 1 on page 3 therefore stores first at
    // 0x1800 + 40 * 2 = 0x1850.
    EXPECT_EQ(stores[0].offset, c.pageOffset + c.columns * 2);
    EXPECT_EQ(stores[1].offset, c.pageOffset + c.columns * 2 + 2);
    EXPECT_EQ(machine.columns(), c.columns);
    EXPECT_EQ(support::rowStart(machine, 2, 2), "ab");
}

// Pages lie 0x800 bytes apart with 40 columns and 0x1000 apart with 80, so offset 0x1000 is page 2
// in mode 1 but page 1 in mode 3. The cases with the keep-screen bit expect the same places as
// those without it.
INSTANTIATE_TEST_SUITE_P(
    Modes, VideoModes,
    testing::Values(ModeCase{0, 0, hardware::ScreenSegment::colour, 0, 40},
                    ModeCase{1, 3, hardware::ScreenSegment::colour, 0x1800, 40},
                    ModeCase{2, 0, hardware::ScreenSegment::colour, 0, 80},
                    ModeCase{3, 1, hardware::ScreenSegment::colour, 0x1000, 80},
                    ModeCase{7, 0, hardware::ScreenSegment::monochrome, 0, 80},
                    ModeCase{0, 0, hardware::ScreenSegment::colour, 0, 40, true},
                    ModeCase{1, 2, hardware::ScreenSegment::colour, 0x1000, 40, true},
                    ModeCase{3, 0, hardware::ScreenSegment::colour, 0, 80, true},
                    ModeCase{7, 0, hardware::ScreenSegment::monochrome, 0, 80, true}),
    support::describedName([](const ModeCase& c) {
        // The suffix keeps the names unique, as the test framework demands: mode 0 on page 0 and
        // mode 7 on page 0 each appear with and without the bit.
        return "Mode" + std::to_string(c.mode) + "_Page" + std::to_string(c.page) +
               (c.keptScreen ? "_KeptScreen" : "");
    }));

}  // namespace
