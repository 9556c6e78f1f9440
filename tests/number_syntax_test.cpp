#include "reminder/number_syntax.h"

#include <gtest/gtest.h>

#include <string>

#include "support.h"

namespace {

struct NumberCase {
    const char* text;
    int16_t value;
    bool overflow;
};

class NumberSyntax : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberSyntax, ConvertsCollectedBytes) {
    const NumberCase& c = GetParam();
    std::string text = c.text;
    reradiz::NumberValue got = reradiz::convertNumber(reinterpret_cast<const uint8_t*>(text.data()),
                                                      static_cast<uint16_t>(text.size()));
    EXPECT_EQ(got.overflow, c.overflow) << c.text;
    if (!c.overflow) {
        EXPECT_EQ(got.value, c.value) << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, NumberSyntax,
    testing::Values(
        // Rounding half to even, both signs.
        NumberCase{"0.5", 0, false}, NumberCase{"1.5", 2, false}, NumberCase{"2.5", 2, false},
        NumberCase{"3.5", 4, false}, NumberCase{"-1.5", -2, false}, NumberCase{"-2.5", -2, false},
        NumberCase{"2.5000000000000001", 3, false},      // exact: just above the half
        NumberCase{"2.50000000000000000001", 2, false},  // the 21st digit is past the 18 used
        NumberCase{"0.49999", 0, false}, NumberCase{"-0.4", 0, false},
        // Signs, exponents, stops.
        NumberCase{"+7", 7, false}, NumberCase{"1E2", 100, false}, NumberCase{"1d2", 100, false},
        NumberCase{"25E-1", 2, false}, NumberCase{"1E", 1, false}, NumberCase{"5x", 5, false},
        NumberCase{"1.2.3", 1, false}, NumberCase{".5", 0, false}, NumberCase{".51", 1, false},
        NumberCase{"0.05E2", 5, false}, NumberCase{"007", 7, false}, NumberCase{"1E-400", 0, false},
        NumberCase{"", 0, false}, NumberCase{"ten", 0, false}, NumberCase{"-", 0, false},
        NumberCase{"03-15-1991", 3, false},
        // The 16-bit range.
        NumberCase{"32767", 32767, false}, NumberCase{"-32768", -32768, false},
        NumberCase{"-32768.5", -32768, false}, NumberCase{"32767.4", 32767, false},
        NumberCase{"32768", 0, true}, NumberCase{"40000", 0, true}, NumberCase{"32767.5", 0, true},
        NumberCase{"-32769", 0, true}, NumberCase{"1E5", 0, true}, NumberCase{"1E400", 0, true},
        NumberCase{"123456789012345678901234", 0, true},
        // Radix forms: a 16-bit pattern, never out of range.
        NumberCase{"&H10", 16, false}, NumberCase{"&HFFFF", -1, false},
        NumberCase{"&h8000", -32768, false}, NumberCase{"&H10000", 0, false},
        NumberCase{"&17", 15, false}, NumberCase{"&O17", 15, false}, NumberCase{"&q17", 15, false},
        NumberCase{"&B101", 5, false}, NumberCase{"&B102", 2, false}, NumberCase{"&H", 0, false},
        NumberCase{"&", 0, false}, NumberCase{"&9", 0, false}, NumberCase{"&HzZ", 0, false}),
    support::describedName([](const NumberCase& c) { return std::string("Text_") + c.text; }));

// The converter takes up to 65535 bytes, so the digits alone can move the point
// by tens of thousands of places. An exponent of 100000 or more still outweighs
// them: the value is out of range upward and 0 downward.
TEST(NumberSyntaxLongValues, ExponentOutweighsLongDigitRuns) {
    struct LongCase {
        std::string text;
        int16_t value;
        bool overflow;
    };
    const LongCase cases[] = {
        // 10^-60000 times 10^100000.
        {"." + std::string(60000, '0') + "1E100000", 0, true},
        // 10^20000 times 10^-100000, and 10^10000 times 10^-100000.
        {"1" + std::string(20000, '0') + "E-100000", 0, false},
        {"1" + std::string(10000, '0') + "E-100000", 0, false},
        // Five exponent digits are taken whole: 10^10000 times 10^-10000.
        {"1" + std::string(10000, '0') + "E-10000", 1, false},
    };
    for (const LongCase& c : cases) {
        reradiz::NumberValue got = reradiz::convertNumber(
            reinterpret_cast<const uint8_t*>(c.text.data()), static_cast<uint16_t>(c.text.size()));
        EXPECT_EQ(got.overflow, c.overflow) << c.text.size() << " bytes";
        if (!c.overflow) {
            EXPECT_EQ(got.value, c.value) << c.text.size() << " bytes";
        }
    }
}

}  // namespace
