// The program's pure decisions, each checked over a table of the cases that could
// really go wrong.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/command.h"
#include "console/number_text.h"
#include "console/run_command.h"
#include "runtime/dos_errors.h"
#include "runtime/interrupt_hooks.h"
#include "runtime/text.h"
#include "support.h"

namespace {

using reradiz::DosFailure;

// What DOS reported about a failed request, and the number of the run-time error it must become.
struct DosErrorCase {
    DosFailure failure;
    uint8_t expected;
};

class DosErrorTranslation : public testing::TestWithParam<DosErrorCase> {};

// The rows are chosen so that the wrong source would give another number. On DOS 2, request code 2
// gives 53 although the extended code is 99. On DOS 3, request 5 with extended code 2 gives 53,
// where the request's code alone would give 75. A critical error with code 2 gives 71, although
// request code 2 would give 53.
TEST_P(DosErrorTranslation, NumbersTheFailure) {
    const DosErrorCase& c = GetParam();
    EXPECT_EQ(reradiz::runErrorFor(c.failure), c.expected)
        << "critical " << c.failure.criticalErrorSeen << " code "
        << int{c.failure.criticalErrorCode} << " DOS " << int{c.failure.dosMajor} << " request "
        << c.failure.requestErrorCode << " extended " << c.failure.extendedErrorCode;
}

// {critical seen, critical code, DOS major, request code, extended code}
INSTANTIATE_TEST_SUITE_P(
    Table, DosErrorTranslation,
    testing::Values(
        // DOS 2: the request's own code; 19 and above share entry 19.
        DosErrorCase{{false, 0, 2, 0, 0}, 51}, DosErrorCase{{false, 0, 2, 2, 99}, 53},
        DosErrorCase{{false, 0, 2, 3, 0}, 76}, DosErrorCase{{false, 0, 2, 4, 0}, 67},
        DosErrorCase{{false, 0, 2, 5, 0}, 75}, DosErrorCase{{false, 0, 2, 7, 0}, 242},
        DosErrorCase{{false, 0, 2, 8, 0}, 7}, DosErrorCase{{false, 0, 2, 9, 0}, 242},
        DosErrorCase{{false, 0, 2, 10, 0}, 242}, DosErrorCase{{false, 0, 2, 11, 0}, 51},
        DosErrorCase{{false, 0, 2, 15, 0}, 68}, DosErrorCase{{false, 0, 2, 17, 0}, 74},
        DosErrorCase{{false, 0, 2, 18, 0}, 53}, DosErrorCase{{false, 0, 2, 19, 0}, 70},
        DosErrorCase{{false, 0, 2, 83, 0}, 70},
        // DOS 3 and later: the extended code decides, not the request's.
        DosErrorCase{{false, 0, 3, 5, 2}, 53}, DosErrorCase{{false, 0, 5, 2, 3}, 76},
        DosErrorCase{{false, 0, 3, 0, 21}, 71}, DosErrorCase{{false, 0, 3, 0, 28}, 27},
        DosErrorCase{{false, 0, 3, 0, 31}, 57}, DosErrorCase{{false, 0, 3, 0, 32}, 70},
        DosErrorCase{{false, 0, 3, 0, 33}, 70}, DosErrorCase{{false, 0, 3, 0, 34}, 75},
        DosErrorCase{{false, 0, 6, 0, 83}, 75},
        // A critical error decides whatever the version or the codes say.
        DosErrorCase{{true, 0, 5, 2, 2}, 70}, DosErrorCase{{true, 2, 2, 2, 0}, 71},
        DosErrorCase{{true, 11, 3, 0, 0}, 72}, DosErrorCase{{true, 12, 3, 0, 0}, 57},
        DosErrorCase{{true, 9, 3, 0, 0}, 27}, DosErrorCase{{true, 13, 3, 0, 0}, 51},
        DosErrorCase{{true, 15, 3, 0, 0}, 51}),
    support::describedName([](const DosErrorCase& c) {
        const DosFailure& f = c.failure;
        // The name is built from the inputs, because GoogleTest refuses two cases of the same
        // name. {false, 0, 2, 2, 99} becomes Dos2_Request2_Extended99_Is53; a critical error puts
        // its code in front, as in Critical11_Dos3_Request0_Extended0_Is72. The critical code is
        // left out when none was seen, so rows that differ only there would collide.
        return (f.criticalErrorSeen ? "Critical" + std::to_string(f.criticalErrorCode) + "_" : "") +
               "Dos" + std::to_string(f.dosMajor) + "_Request" +
               std::to_string(f.requestErrorCode) + "_Extended" +
               std::to_string(f.extendedErrorCode) + "_Is" + std::to_string(c.expected);
    }));

// A scan code, the one that came just before it, and the shift state at that moment.
struct BreakCase {
    uint8_t scanCode;
    uint8_t previous;
    uint8_t shiftFlags;
    bool isBreak;
};

class CtrlBreakTest : public testing::TestWithParam<BreakCase> {};

// A break needs three things at once: scan code 46h, 1Dh or E0h right before it, and Ctrl as the
// only one of the four shift keys held. Flags 14h pass because their low four bits are 04h; 05h,
// 06h and 0Ch each add another key and fail.
TEST_P(CtrlBreakTest, ScanCodeAndShiftState) {
    const BreakCase& c = GetParam();
    // The bytes are widened to int because a stream prints a uint8_t as a character, even after
    // std::hex.
    EXPECT_EQ(reradiz::isCtrlBreak(c.scanCode, c.previous, c.shiftFlags), c.isBreak)
        << std::hex << int{c.scanCode} << " after " << int{c.previous} << " flags "
        << int{c.shiftFlags};
}

// Shift flags: 01 right shift, 02 left shift, 04 Ctrl, 08 Alt, 10 Scroll Lock on.
INSTANTIATE_TEST_SUITE_P(
    Table, CtrlBreakTest,
    testing::Values(BreakCase{0x46, 0x1D, 0x04, true}, BreakCase{0x46, 0xE0, 0x04, true},
                    BreakCase{0x46, 0x1D, 0x14, true},   // Scroll Lock's own state is no bar
                    BreakCase{0x46, 0x1D, 0x00, false},  // Scroll Lock alone
                    BreakCase{0x46, 0x1D, 0x05, false}, BreakCase{0x46, 0x1D, 0x06, false},
                    BreakCase{0x46, 0x1D, 0x0C, false}, BreakCase{0x46, 0xF0, 0x04, false},
                    BreakCase{0xC6, 0x46, 0x04, false},  // the release of the key
                    BreakCase{0x45, 0x1D, 0x04, false}, BreakCase{0x2E, 0x1D, 0x04, false}),
    support::describedName([](const BreakCase& c) {
        // The longest name, such as Scan46_After1D_Flags00_NoBreak, takes 30 characters and the
        // terminator, as %02X gives a byte exactly two digits.
        char text[48];
        std::snprintf(text, sizeof text, "Scan%02X_After%02X_Flags%02X_%s", c.scanCode, c.previous,
                      c.shiftFlags, c.isBreak ? "Break" : "NoBreak");
        return std::string(text);
    }));

// A number that is not negative has a blank where the minus would stand, and one blank follows
// every number. -32768 is the edge case: its positive counterpart does not fit in an int16_t.
TEST(NumberText, SignDigitsAndTrailingBlank) {
    struct Case {
        int16_t value;
        const char* text;
    } cases[] = {{0, " 0 "},  {5, " 5 "},         {10, " 10 "},
                 {-7, "-7 "}, {32767, " 32767 "}, {-32768, "-32768 "}};
    for (const Case& c : cases) {
        char out[reradiz::numberTextCapacity];
        uint16_t length = reradiz::formatNumberText(c.value, out);
        // The returned length ends the text; the test relies on no terminator in the buffer.
        EXPECT_EQ(std::string(out, length), c.text);
    }
}

TEST(TextEquals, NoTrimmingNoFolding) {
    using reradiz::literal;
    EXPECT_TRUE(reradiz::textEquals(literal("N"), literal("N")));
    EXPECT_TRUE(reradiz::textEquals(literal(""), literal("")));
    EXPECT_FALSE(reradiz::textEquals(literal("n"), literal("N")));
    // The longer text stands once on each side, so a comparison that stops at the end of either
    // one would be caught.
    EXPECT_FALSE(reradiz::textEquals(literal("N "), literal("N")));
    EXPECT_FALSE(reradiz::textEquals(literal("N"), literal("N ")));
    EXPECT_FALSE(reradiz::textEquals(literal(""), literal("N")));
    // These differ in the last character only, so the comparison has to run to the end.
    EXPECT_FALSE(reradiz::textEquals(literal("03-07-1991"), literal("03-07-1992")));
}

TEST(CoprocessorControlWord, KeepsBitsSixAndThirteenToFifteenFromStart) {
    EXPECT_EQ(reradiz::mergeControlWord(0x133F, 0x037F), 0x137F);
    EXPECT_EQ(reradiz::mergeControlWord(0x1332, 0x037F), 0x1372);
    // The kept bits form the mask E040h. Of the second argument FFFFh they leave E040h, which
    // joined to 1332h gives F372h.
    EXPECT_EQ(reradiz::mergeControlWord(0x1332, 0xFFFF), 0xF372);
    EXPECT_EQ(reradiz::mergeControlWord(0x133F, 0x0000), 0x133F);
}

}  // namespace
