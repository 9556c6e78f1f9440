// The closing screen and the run-time error report, each stated here on its own from
// what the user is promised: which row holds which text, how long each text is,
// which characters it may use, in which colours, and where the cursor is left. The
// golden screens pin every cell as the program drew it once; these say what is right.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos_functions.h"
#include "platform/hardware.h"
#include "platform/sim/machine.h"
#include "tests/support.h"

namespace {

using support::cursor;
using support::row;

constexpr int screenColumns = 80;
constexpr uint16_t bytesPerRow = support::rowOffset(2, screenColumns);

// --- The closing screen -----------------------------------------------------------

const std::string artCharacters = " /\\|_(),o";
const std::string phoneCharacters =
    " \xB8\xB9\xBA\xBB\xBC\xBE\xC8\xC9\xCA\xCC\xCD\xCE\xD0\xD2\xD4\xD5";
const std::string gapCharacters = " ";
const std::string titleStart = "RERADIZ.EXE Rel 1.00 ";
constexpr size_t titleLength = 70;

struct ClosingRow {
    size_t length;
    const std::string* characters;  // null: the title, any printable character
};

// Rows 1 to 18, in order: the lettering in two blocks of five, each followed by a
// gap, the telephone number in five rows, and the title.
const std::vector<ClosingRow> closingRows = {
    {72, &artCharacters},   {72, &artCharacters},   {76, &artCharacters},   {77, &artCharacters},
    {78, &artCharacters},   {1, &gapCharacters},    {12, &artCharacters},   {52, &artCharacters},
    {52, &artCharacters},   {53, &artCharacters},   {54, &artCharacters},   {1, &gapCharacters},
    {41, &phoneCharacters}, {41, &phoneCharacters}, {41, &phoneCharacters}, {41, &phoneCharacters},
    {41, &phoneCharacters}, {titleLength, nullptr},
};

constexpr int firstBlankRow = 19;

// How many cells of each row the run stored into, counting each cell once, and
// whether each row's stores went from column 1 on without a gap.
struct RowWrites {
    std::vector<size_t> cells;
    std::vector<bool> inOrder;
};

RowWrites rowWrites(const sim::Machine& machine) {
    RowWrites writes{std::vector<size_t>(hardware::textRows, 0),
                     std::vector<bool>(hardware::textRows, true)};
    const uint16_t pageStart = machine.activePageArea().offset;
    for (const sim::CellStore& store : machine.record().all<sim::CellStore>()) {
        const uint16_t at = static_cast<uint16_t>(store.offset - pageStart);
        const size_t r = at / bytesPerRow;
        const size_t column = (at % bytesPerRow) / support::cellBytes;
        if (r >= writes.cells.size()) {
            continue;
        }
        writes.inOrder[r] = writes.inOrder[r] && column == writes.cells[r];
        ++writes.cells[r];
    }
    return writes;
}

TEST(ClosingScreenAsStated, EighteenTextsOfTheirLengthsAndCharactersInWhiteOnBlue) {
    sim::Machine machine;
    machine.putText(3, 0, std::string(screenColumns, '#'), support::whiteOnRed);
    machine.addFile("\\RERADIZ.CTL", support::otherDayFile());
    machine.run();
    const RowWrites writes = rowWrites(machine);
    for (size_t i = 0; i < closingRows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        SCOPED_TRACE("row " + std::to_string(r));
        const ClosingRow& stated = closingRows[i];
        EXPECT_EQ(writes.cells[i], stated.length) << "cells written";
        EXPECT_TRUE(writes.inOrder[i]) << "not written from column 1 on, one cell after another";
        const std::string shown = row(machine, r);
        for (size_t column = 0; column < shown.size(); ++column) {
            const char c = shown[column];
            if (column >= stated.length) {
                EXPECT_EQ(c, ' ') << "column " << column + 1 << " beyond the text";
            } else if (stated.characters != nullptr) {
                EXPECT_NE(stated.characters->find(c), std::string::npos)
                    << "character " << static_cast<int>(static_cast<uint8_t>(c)) << " at column "
                    << column + 1;
            } else {
                EXPECT_TRUE(c >= ' ' && c <= '~') << "column " << column + 1;
            }
        }
        EXPECT_TRUE(support::rowHasAttribute(machine, r, 1, screenColumns, support::whiteOnBlue));
    }
    EXPECT_EQ(support::rowStart(machine, 18, titleStart.size()), titleStart);
    for (int r = firstBlankRow; r <= hardware::textRows; ++r) {
        EXPECT_EQ(row(machine, r), support::blanks(screenColumns)) << "row " << r;
        EXPECT_TRUE(support::rowHasAttribute(machine, r, 1, screenColumns, support::whiteOnBlue));
    }
    EXPECT_EQ(cursor(machine), std::make_pair(firstBlankRow, 1));
    EXPECT_TRUE(machine.cursorVisible());
    EXPECT_EQ(machine.record().count<sim::CellCopy>(), 0u) << "the closing screen never scrolls";
}

// The title at the end of the closing screen is the one shown over the reminder.
TEST(ClosingScreenAsStated, TitleIsTheOneShownAfterTheReminder) {
    sim::Config reminding;
    reminding.stopAtExec = 2;  // while the after-command runs, the title still on row 1
    sim::Machine reminder(reminding);
    reminder.addFile("\\RERADIZ.CTL", support::triggerDayFile("0", "Y", "ECHO done"));
    reminder.addFile("\\NOTES.TXT", "Backup.\r\n");
    reminder.run();
    sim::Machine closing;
    closing.addFile("\\RERADIZ.CTL", support::otherDayFile());
    closing.run();
    const std::string title = support::rowStart(reminder, 1, titleLength);
    EXPECT_EQ(title.substr(0, titleStart.size()), titleStart);
    EXPECT_EQ(support::rowStart(closing, 18, titleLength), title);
}

// --- The run-time error report ------------------------------------------------------

// What the screen held before the program started: a line of its own on every row.
std::string before(int r) {
    std::string text = "line " + std::to_string(r) + " before the run";
    return text + std::string(screenColumns - text.size(), '.');
}

constexpr uint8_t dosAttribute = 0x1E;  // what the rows held before: not the report's

struct ReportCase {
    const char* name;
    uint8_t cursorRow;  // 1-based, where DOS left the cursor
    std::string controlFile;
    std::optional<sim::DosFault> fault;
    std::string report;  // the text, from column 1
    int reportRow;       // where it is shown
    bool scrolled;       // the rows moved up by one first
};

void PrintTo(const ReportCase& c, std::ostream* out) {
    *out << c.name;
}

class ErrorReportAsStated : public testing::TestWithParam<ReportCase> {};

// The report starts at column 1 of a fresh row in light grey on black, is written
// over what the row held, and is followed by nothing: the cursor stays directly
// behind its last digit, and every other cell keeps what it had.
TEST_P(ErrorReportAsStated, OnAFreshRowInLightGreyCursorBehindIt) {
    const ReportCase& c = GetParam();
    sim::Config config;
    config.cursorRow = static_cast<uint8_t>(c.cursorRow - 1);
    sim::Machine machine(config);
    for (int r = 1; r <= hardware::textRows; ++r) {
        machine.putText(static_cast<uint8_t>(r - 1), 0, before(r), dosAttribute);
    }
    if (!c.controlFile.empty()) {
        machine.addFile("\\RERADIZ.CTL", c.controlFile);
    }
    if (c.fault) {
        machine.injectFault(*c.fault);
    }
    machine.run();
    const std::string reportRow = row(machine, c.reportRow);
    EXPECT_EQ(reportRow.substr(0, c.report.size()), c.report);
    EXPECT_EQ(cursor(machine), std::make_pair(c.reportRow, static_cast<int>(c.report.size()) + 1));
    for (int column = 1; column <= screenColumns; ++column) {
        const bool report = column <= static_cast<int>(c.report.size());
        EXPECT_EQ(support::attribute(machine, c.reportRow, column),
                  report ? support::lightGreyOnBlack
                         : (c.scrolled ? support::lightGreyOnBlack : dosAttribute))
            << "column " << column;
    }
    // Behind the report the row keeps what it had, or, after a scroll, the blanks the
    // scroll left.
    EXPECT_EQ(reportRow.substr(c.report.size()),
              c.scrolled ? support::blanks(screenColumns - c.report.size())
                         : before(c.reportRow).substr(c.report.size()));
    for (int r = 1; r <= hardware::textRows; ++r) {
        if (r == c.reportRow) {
            continue;
        }
        // A scroll moves rows 2 to 24 up by one; row 25 never moves.
        const int from = c.scrolled && r < c.reportRow ? r + 1 : r;
        EXPECT_EQ(row(machine, r), before(from)) << "row " << r;
    }
}

const std::string noDate = support::controlFile({"10"});

INSTANTIATE_TEST_SUITE_P(
    Reports, ErrorReportAsStated,
    testing::Values(
        // The opening step's location is 20; the date's reader's 50; the directory's 10.
        ReportCase{"NoControlFileFromRow1", 1, "", std::nullopt, "Error 53 at pgm-ctr: 20", 2,
                   false},
        ReportCase{"NoControlFileFromRow12", 12, "", std::nullopt, "Error 53 at pgm-ctr: 20", 13,
                   false},
        ReportCase{"NoDateFromRow5", 5, noDate, std::nullopt, "Error 62 at pgm-ctr: 50", 6, false},
        ReportCase{"DirectoryRefusedFromRow1", 1, support::otherDayFile(),
                   sim::fault(DosFunction::currentDirectory).failsWith(DosError::pathNotFound),
                   "Error 76 at pgm-ctr: 10", 2, false},
        // Numbers above 240 have no location.
        ReportCase{"BadBlockAddressWithoutLocation", 1, support::otherDayFile(),
                   sim::fault(DosFunction::currentDirectory).failsWith(9), "Error 242", 2, false},
        // From row 24 the fresh row is had by scrolling: the report is on row 24.
        ReportCase{"NoControlFileFromRow24", 24, "", std::nullopt, "Error 53 at pgm-ctr: 20", 24,
                   true}),
    support::CaseName());

}  // namespace
