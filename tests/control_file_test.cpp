// The readers of RERADIZ.CTL, driven directly on the simulated PC.
#include "reminder/control_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "platform/dos_functions.h"
#include "platform/sim/machine.h"
#include "reminder/program.h"
#include "runtime/run_state.h"
#include "runtime/text_arena.h"
#include "support.h"

namespace {

// What one run of the readers left behind. A member keeps its default if an error stopped the
// reading before it was reached.
struct Readings {
    int16_t number = 0;
    // Taken between the number and the first text, so it shows what readNumber left without
    // stopping the program.
    uint16_t pendingError = 0;
    std::vector<std::string> texts;
    std::string report;  // the run-time error shown, if reading stopped on one
};

// Opens the file and reads a number and then `textCount` texts, as the program
// does. A run-time error ends the reading where it happens.
Readings readValues(const std::string& bytes, int textCount, sim::Machine* machineOut = nullptr) {
    // A caller that wants to look at the recorded DOS calls passes its own machine; the local one
    // is gone when the function returns.
    sim::Machine local;
    sim::Machine& machine = machineOut ? *machineOut : local;
    machine.addFile("\\RERADIZ.CTL", bytes);
    Readings readings;
    machine.runWith([&] {
        reradiz::resetRun();
        // Set after resetRun, so the reset cannot undo it.
        reradiz::runState.dosMajor = 5;
        reradiz::openArena(platform::spareMemory(), 0xC000);
        reradiz::openConsole();
        reradiz::openControlFile();
        readings.number = reradiz::readNumber();
        readings.pendingError = reradiz::runState.pendingError;
        for (int i = 0; i < textCount; ++i) {
            reradiz::Text text = reradiz::readText();
            // Copied by length, so an empty text or one holding 1Ah or line ends arrives whole. A
            // text is added only once readText has returned, so those read before an error stay in
            // the list.
            readings.texts.emplace_back(text.bytes, text.length);
        }
    });
    // An error is looked for on this row alone, and only at its very start. The blanks that fill
    // the row are cut off; any other row leaves the report empty, which the cases take as no
    // error.
    std::string second = support::row(machine, 2);
    if (second.rfind("Error", 0) == 0) {
        readings.report = second.substr(0, second.find_last_not_of(' ') + 1);
    }
    return readings;
}

// One file and what reading it must give. textCount may ask for more texts than the file holds, to
// bring on the error at its end; texts then lists only those read before it.
struct ReaderCase {
    const char* name;
    std::string file;
    int textCount;
    int16_t number;
    std::vector<std::string> texts;
    std::string report;
};

// The table registers this suite as Files/Readers, so it does not clash with the plain
// TEST(Readers, ...) cases below, which do not use this class.
class Readers : public testing::TestWithParam<ReaderCase> {};

TEST_P(Readers, SplitTheFileIntoValues) {
    const ReaderCase& c = GetParam();
    Readings got = readValues(c.file, c.textCount);
    EXPECT_EQ(got.number, c.number);
    EXPECT_EQ(got.texts, c.texts);
    EXPECT_EQ(got.report, c.report);
}

const std::string example = "10\r\n03-15-1991\r\nY\r\nCHKDSK\r\n\\NOTES.TXT\r\n";

// A carriage return or a comma ends a value, a line feed does not. In LineFeedsAlone the number
// therefore runs on: 10 and 03 join to 1003, the '-' stops the digits, the rest of the file is
// used up with it, and the first text meets the end with error 62. A quote counts only as the
// first byte of a value: a tab before it is dropped but still makes it ordinary, so the comma
// after "a splits the text. Ctrl+Z ends the file between values but is plain data inside an open
// quote.
INSTANTIATE_TEST_SUITE_P(
    Files, Readers,
    testing::Values(
        ReaderCase{"WellFormed", example, 4, 10, {"03-15-1991", "Y", "CHKDSK", "\\NOTES.TXT"}, ""},
        ReaderCase{
            "LastLineWithoutLineEnd", "10\r\n03-15-1991\r\nN", 2, 10, {"03-15-1991", "N"}, ""},
        ReaderCase{"CtrlZAfterTheLastLineIsHarmless", "1\r\nd\r\nN\r\n\x1a", 2, 1, {"d", "N"}, ""},
        ReaderCase{"CtrlZStopsTheNextValue",
                   "1\r\nd\r\nN\r\n\x1a",
                   3,
                   1,
                   {"d", "N"},
                   "Error 62 at pgm-ctr: 0"},
        ReaderCase{"PastTheEnd", "1\r\nd\r\nN\r\n", 3, 1, {"d", "N"}, "Error 62 at pgm-ctr: 0"},
        ReaderCase{"NumberThenWordOnOneLine",
                   "5 seconds\r\n03-15-1991\r\n",
                   2,
                   5,
                   {"seconds", "03-15-1991"},
                   ""},
        ReaderCase{"BlanksAroundTheNumber", "   7   \r\nnext\r\n", 1, 7, {"next"}, ""},
        ReaderCase{"EmptyFirstLine", "\r\ndate\r\n", 1, 0, {"date"}, ""},
        ReaderCase{"WordForANumber", "ten\r\ndate\r\n", 1, 0, {"date"}, ""},
        ReaderCase{"CommaInTheNumber", "1,000\r\n", 1, 1, {"000"}, ""},
        ReaderCase{"AllOnOneLine", "10,03-15-1991,Y\r\n", 2, 10, {"03-15-1991", "Y"}, ""},
        ReaderCase{"CarriageReturnsAlone", "10\r03-15-1991\rY\r", 2, 10, {"03-15-1991", "Y"}, ""},
        ReaderCase{"LineFeedsAlone",
                   "10\n03-15-1991\nY\nCHKDSK\n\\NOTES.TXT\n",
                   1,
                   1003,
                   {},
                   "Error 62 at pgm-ctr: 0"},
        ReaderCase{
            "BlanksStayAfterAndGoBefore", "1\r\n   03-15-1991  \r\n", 1, 1, {"03-15-1991  "}, ""},
        ReaderCase{"OnlyBlanksIsEmpty", "1\r\n     \r\nx\r\n", 2, 1, {"", "x"}, ""},
        ReaderCase{"CommaEndsAnUnquotedCommand",
                   "1\r\nd\r\nY\r\nCOPY A,B\r\nlast\r\n",
                   4,
                   1,
                   {"d", "Y", "COPY A", "B"},
                   ""},
        ReaderCase{"QuotesKeepTheComma",
                   "1\r\nd\r\nY\r\n\"COPY A,B\"\r\nlast\r\n",
                   4,
                   1,
                   {"d", "Y", "COPY A,B", "last"},
                   ""},
        ReaderCase{
            "UnclosedQuoteTakesTheRest", "1\r\n\"a,b\r\nc\x1a\r\n", 1, 1, {"a,b\r\nc\x1a\r\n"}, ""},
        ReaderCase{
            "UnclosedQuoteThenNothing", "1\r\n\"a\r\n", 2, 1, {"a\r\n"}, "Error 62 at pgm-ctr: 0"},
        ReaderCase{"BytesAfterTheClosingQuoteBeginTheNextValue",
                   "1\r\n\"ab\"cd\r\n",
                   2,
                   1,
                   {"ab", "cd"},
                   ""},
        ReaderCase{"QuoteInsideAnUnquotedValue", "1\r\nsay \"hi\"\r\n", 1, 1, {"say \"hi\""}, ""},
        ReaderCase{"TabsJoinWords", "1\r\nNOTE\tS.TXT\r\n", 1, 1, {"NOTES.TXT"}, ""},
        ReaderCase{
            "TabBeforeAQuoteMakesItOrdinary", "1\r\n\t\"a,b\"\r\n", 2, 1, {"\"a", "b\""}, ""},
        ReaderCase{"QuotedNumberIsNotANumber", "\"5\"\r\n", 0, 0, {}, ""},
        ReaderCase{"ValueAcrossBlocks",
                   "1\r\n" + std::string(300, 'x') + "\r\ny\r\n",
                   2,
                   1,
                   {std::string(300, 'x'), "y"},
                   ""}),
    support::CaseName());

// 40000 is above 32767, the largest int16_t. The reader notes error 6 and goes on, so the next
// text is still read and nothing is shown on the screen.
TEST(Readers, NumberOutOfRangeWaitsForTheCheck) {
    Readings got = readValues("40000\r\nnext\r\n", 1);
    EXPECT_EQ(got.pendingError, 6);
    EXPECT_EQ(got.texts, std::vector<std::string>{"next"});
    EXPECT_EQ(got.report, "");
}

// Without the limit the number would be 12h, which is 18. The byte past the limit is not dropped
// but left for the next reader.
TEST(Readers, NumberStopsAfter255Bytes) {
    Readings got = readValues("&H" + std::string(252, '0') + "12\r\n", 1);
    EXPECT_EQ(got.number, 1);  // "&H", 252 zeros and "1": the "2" begins the next value
    EXPECT_EQ(got.texts, std::vector<std::string>{"2"});
}

// The two lengths lie on either side of the limit: 32750 bytes still fit, one more stops the
// reading.
TEST(Readers, TextLongerThan32750BytesIsError15) {
    Readings fits = readValues("1\r\n" + std::string(32750, 'a') + "\r\n", 1);
    EXPECT_EQ(fits.texts.size(), 1u);
    EXPECT_EQ(fits.report, "");
    Readings tooLong = readValues("1\r\n" + std::string(32751, 'a') + "\r\n", 1);
    EXPECT_EQ(tooLong.report, "Error 15 at pgm-ctr: 0");
}

TEST(Readers, OneReadPerBlockAndNeverBackwards) {
    sim::Machine machine;
    std::string file =
        "1\r\n" + std::string(300, 'x') + "\r\n";  // 305 bytes: blocks of 128, 128, 49
    // One text is asked for, and it ends in the third block, so no fourth read may follow.
    readValues(file, 1, &machine);
    std::vector<sim::DosCall> reads = machine.record().dosCalls(DosFunction::read);
    ASSERT_EQ(reads.size(), 3u);
    // Each read asks for a whole block; the last one simply gets the 49 bytes that are left.
    for (const sim::DosCall& read : reads) {
        EXPECT_EQ(read.argument, 128u);
    }
    std::vector<sim::DosCall> seeks = machine.record().dosCalls(DosFunction::movePointer);
    // The first block needs no seek, as a newly opened file stands at 0. The others are reached by
    // their absolute positions, 1 * 128 and 2 * 128.
    ASSERT_EQ(seeks.size(), 2u);
    EXPECT_EQ(seeks[0].argument, 128u);
    EXPECT_EQ(seeks[1].argument, 256u);
    EXPECT_EQ(machine.record().dosCalls(DosFunction::open).at(0).argument, 0u);  // read only
}

}  // namespace
