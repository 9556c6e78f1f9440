#include "reminder/number_syntax.h"

namespace reradiz {
namespace {

constexpr uint16_t maxSignificantDigits = 18;
// The digits of a value of up to 65535 bytes move the point by at most 65535
// places, so past this exponent the value is out of range or rounds to 0 either
// way; clamping keeps the arithmetic in 32 bits.
constexpr int32_t exponentClamp = 100000;
constexpr uint32_t largestRadixValue = 0xFFFF;
constexpr uint8_t lowerCaseBit = 0x20;  // set in 'a'-'z', clear in 'A'-'Z'
// What radixDigit gives for a byte that is no digit: above every base's digits, so a
// compare with the base ends the number there.
constexpr uint8_t notADigit = 99;

bool isDigit(uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

// Digit value in bases up to 36: 0-9, then A-Z in either case; notADigit for other
// bytes.
uint8_t radixDigit(uint8_t byte) {
    if (isDigit(byte)) {
        return static_cast<uint8_t>(byte - '0');
    }
    uint8_t upper = static_cast<uint8_t>(byte & ~lowerCaseBit);
    if (upper >= 'A' && upper <= 'Z') {
        return static_cast<uint8_t>(upper - 'A' + 10);
    }
    return notADigit;
}

NumberValue convertRadix(const uint8_t* bytes, uint16_t length) {
    uint16_t at = 1;  // past the ampersand
    uint8_t base = 8;
    if (at < length) {
        switch (bytes[at] & ~lowerCaseBit) {
            case 'B':
                base = 2;
                ++at;
                break;
            case 'H':
                base = 16;
                ++at;
                break;
            case 'O':
            case 'Q':
                base = 8;
                ++at;
                break;
            default:
                break;
        }
    }
    uint32_t value = 0;
    bool anyDigit = false;
    for (; at < length; ++at) {
        uint8_t digit = radixDigit(bytes[at]);
        if (digit >= base) {
            break;
        }
        anyDigit = true;
        value = value * base + digit;
        if (value > largestRadixValue) {
            return NumberValue{0, false};
        }
    }
    if (!anyDigit) {
        return NumberValue{0, false};
    }
    // The 16-bit pattern read as a signed number: FFFFh is -1.
    uint16_t pattern = static_cast<uint16_t>(value);
    return NumberValue{static_cast<int16_t>(pattern), false};
}

// The decimal value is 0.d1 d2 ... dn times ten to the power `pointPosition`,
// with d1 not zero. Rounds half to even and checks the 16-bit range.
NumberValue roundDecimal(bool negative, const uint8_t* digits, uint16_t count,
                         int32_t pointPosition) {
    if (count == 0 || pointPosition < 0) {
        return NumberValue{0, false};  // zero, or below 0.1 in magnitude
    }
    constexpr int32_t maxIntegerDigits = 5;  // 32768 has five
    if (pointPosition > maxIntegerDigits) {
        return NumberValue{0, true};
    }
    uint16_t integerDigits = static_cast<uint16_t>(pointPosition);  // 0 to 5 from here
    int32_t whole = 0;
    for (uint16_t i = 0; i < integerDigits; ++i) {
        whole = whole * 10 + (i < count ? digits[i] : 0);
    }
    // Compare the fraction with one half.
    bool roundUp = false;
    if (integerDigits < count) {
        uint8_t first = digits[integerDigits];
        if (first > 5) {
            roundUp = true;
        } else if (first == 5) {
            bool beyondHalf = false;
            for (uint16_t i = integerDigits + 1; i < count && !beyondHalf; ++i) {
                beyondHalf = digits[i] != 0;
            }
            roundUp = beyondHalf || (whole % 2 == 1);
        }
    }
    if (roundUp) {
        ++whole;
    }
    int32_t value = negative ? -whole : whole;
    if (value < -32768 || value > 32767) {
        return NumberValue{0, true};
    }
    return NumberValue{static_cast<int16_t>(value), false};
}

NumberValue convertDecimal(const uint8_t* bytes, uint16_t length) {
    uint16_t at = 0;
    bool negative = false;
    if (at < length && (bytes[at] == '+' || bytes[at] == '-')) {
        negative = bytes[at] == '-';
        ++at;
    }
    uint8_t digits[maxSignificantDigits];
    uint16_t count = 0;
    int32_t pointPosition = 0;  // digits before the decimal point, leading zeros aside
    bool anyDigit = false;
    bool afterPoint = false;
    for (; at < length; ++at) {
        uint8_t byte = bytes[at];
        if (byte == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (!isDigit(byte)) {
            break;
        }
        anyDigit = true;
        uint8_t digit = static_cast<uint8_t>(byte - '0');
        if (count == 0 && digit == 0) {
            if (afterPoint) {
                --pointPosition;  // 0.05: the first significant digit is further right
            }
            continue;
        }
        if (!afterPoint) {
            ++pointPosition;
        }
        // Digits past the eighteenth only shift the magnitude.
        if (count < maxSignificantDigits) {
            digits[count++] = digit;
        }
    }
    if (!anyDigit) {
        return NumberValue{0, false};
    }
    if (at < length) {
        uint8_t marker = static_cast<uint8_t>(bytes[at] & ~lowerCaseBit);
        if (marker == 'E' || marker == 'D') {
            ++at;
            bool negativeExponent = false;
            if (at < length && (bytes[at] == '+' || bytes[at] == '-')) {
                negativeExponent = bytes[at] == '-';
                ++at;
            }
            int32_t exponent = 0;
            for (; at < length && isDigit(bytes[at]); ++at) {
                if (exponent < exponentClamp) {
                    exponent = exponent * 10 + (bytes[at] - '0');
                }
            }
            pointPosition += negativeExponent ? -exponent : exponent;
        }
    }
    return roundDecimal(negative, digits, count, pointPosition);
}

}  // namespace

NumberValue convertNumber(const uint8_t* bytes, uint16_t length) {
    if (length > 0 && bytes[0] == '&') {
        return convertRadix(bytes, length);
    }
    return convertDecimal(bytes, length);
}

}  // namespace reradiz
