// Fuzzes convertNumber against a model of the number rules built another way:
// the decimal form as an integer mantissa of at most 18 digits times a power of
// ten, rounded by integer division; the radix form by counting bits. Any
// difference, or any sanitizer report, stops the run with the input saved.

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "reminder/number_syntax.h"

namespace {

struct ModelValue {
    bool overflow;
    int32_t value;  // meaningful only without overflow
};

constexpr int significantDigits = 18;
constexpr int32_t smallest = -32768;
constexpr int32_t largest = 32767;

// A decimal number the model reads: mantissa times ten to the power scale.
struct Decimal {
    bool negative = false;
    uint64_t mantissa = 0;  // at most 18 digits, so below 10^18
    int64_t scale = 0;
};

bool isDecimalDigit(uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

bool isExponentLetter(uint8_t byte) {
    return byte == 'E' || byte == 'e' || byte == 'D' || byte == 'd';
}

// An exponent larger than this is saturated. The input is at most 65535 bytes,
// so the mantissa's own shift lies within +-65535: a saturated exponent still
// puts the value far beyond 32767 or far below one half.
constexpr int64_t exponentSaturation = 1000000000000LL;

Decimal readDecimal(const uint8_t* bytes, size_t length) {
    Decimal number;
    size_t at = 0;
    if (at < length && (bytes[at] == '+' || bytes[at] == '-')) {
        number.negative = bytes[at] == '-';
        ++at;
    }
    bool anyDigit = false;
    bool significantSeen = false;
    int kept = 0;
    int64_t droppedDigits = 0;   // significant digits past the 18th
    int64_t fractionDigits = 0;  // digits after the point, zeros included
    bool pointSeen = false;
    for (; at < length; ++at) {
        uint8_t byte = bytes[at];
        if (byte == '.' && !pointSeen) {
            pointSeen = true;
            continue;
        }
        if (!isDecimalDigit(byte)) {
            break;
        }
        anyDigit = true;
        if (pointSeen) {
            ++fractionDigits;
        }
        if (byte != '0') {
            significantSeen = true;
        }
        if (!significantSeen) {
            continue;
        }
        if (kept < significantDigits) {
            number.mantissa = number.mantissa * 10 + static_cast<uint64_t>(byte - '0');
            ++kept;
        } else {
            ++droppedDigits;
        }
    }
    if (!anyDigit) {
        return Decimal{};
    }
    int64_t exponent = 0;
    if (at < length && isExponentLetter(bytes[at])) {
        ++at;
        bool negativeExponent = false;
        if (at < length && (bytes[at] == '+' || bytes[at] == '-')) {
            negativeExponent = bytes[at] == '-';
            ++at;
        }
        for (; at < length && isDecimalDigit(bytes[at]); ++at) {
            exponent = exponent * 10 + (bytes[at] - '0');
            if (exponent > exponentSaturation) {
                exponent = exponentSaturation;
            }
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    number.scale = exponent + droppedDigits - fractionDigits;
    return number;
}

ModelValue roundDecimal(const Decimal& number) {
    uint64_t magnitude = 0;
    if (number.mantissa == 0) {
        magnitude = 0;
    } else if (number.scale >= 0) {
        // Any nonzero mantissa times 10^5 is already past 32768; below that,
        // a mantissa up to 100000 times 10^4 stays well inside 64 bits.
        if (number.scale >= 5 || number.mantissa > 100000) {
            return ModelValue{true, 0};
        }
        magnitude = number.mantissa;
        for (int64_t i = 0; i < number.scale; ++i) {
            magnitude *= 10;
        }
    } else if (number.scale < -significantDigits) {
        // The mantissa is below 10^18, the divisor at least 10^19: below one half.
        magnitude = 0;
    } else {
        uint64_t divisor = 1;
        for (int64_t i = 0; i < -number.scale; ++i) {
            divisor *= 10;
        }
        uint64_t quotient = number.mantissa / divisor;
        uint64_t remainder = number.mantissa % divisor;
        // 2 * remainder stays below 2 * 10^18, inside 64 bits.
        uint64_t twice = 2 * remainder;
        if (twice > divisor || (twice == divisor && quotient % 2 == 1)) {
            ++quotient;
        }
        magnitude = quotient;
    }
    if (magnitude > 100000) {
        return ModelValue{true, 0};
    }
    int32_t value =
        number.negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
    if (value < smallest || value > largest) {
        return ModelValue{true, 0};
    }
    return ModelValue{false, value};
}

// Digit value in bases up to 36, or 36 for a byte that is no digit at all.
int radixDigitValue(uint8_t byte) {
    if (isDecimalDigit(byte)) {
        return byte - '0';
    }
    if (byte >= 'A' && byte <= 'Z') {
        return byte - 'A' + 10;
    }
    if (byte >= 'a' && byte <= 'z') {
        return byte - 'a' + 10;
    }
    return 36;
}

int bitLength(int value) {
    int bits = 0;
    for (; value > 0; value >>= 1) {
        ++bits;
    }
    return bits;
}

// Bases 2, 8 and 16 give 1, 3 and 4 bits a digit: the value fits 16 bits exactly
// when its significant digits span no more than 16 bits.
ModelValue readRadix(const uint8_t* bytes, size_t length) {
    size_t at = 1;
    int bitsPerDigit = 3;
    if (at < length) {
        switch (bytes[at]) {
            case 'B':
            case 'b':
                bitsPerDigit = 1;
                ++at;
                break;
            case 'H':
            case 'h':
                bitsPerDigit = 4;
                ++at;
                break;
            case 'O':
            case 'o':
            case 'Q':
            case 'q':
                ++at;
                break;
            default:
                break;
        }
    }
    int base = 1 << bitsPerDigit;
    int bits = 0;
    uint32_t pattern = 0;
    for (; at < length && radixDigitValue(bytes[at]) < base; ++at) {
        int digit = radixDigitValue(bytes[at]);
        bits = bits == 0 ? bitLength(digit) : bits + bitsPerDigit;
        if (bits > 16) {
            return ModelValue{false, 0};
        }
        pattern = (pattern << bitsPerDigit) | static_cast<uint32_t>(digit);
    }
    // No digit at all also leaves the pattern 0.
    int32_t value =
        pattern >= 0x8000 ? static_cast<int32_t>(pattern) - 0x10000 : static_cast<int32_t>(pattern);
    return ModelValue{false, value};
}

ModelValue modelNumber(const uint8_t* bytes, size_t length) {
    if (length > 0 && bytes[0] == '&') {
        return readRadix(bytes, length);
    }
    return roundDecimal(readDecimal(bytes, length));
}

void reportDifference(const uint8_t* bytes, size_t length, const reradiz::NumberValue& got,
                      const ModelValue& expected) {
    fprintf(stderr, "convertNumber differs from the model on %zu bytes: \"", length);
    for (size_t i = 0; i < length && i < 200; ++i) {
        uint8_t byte = bytes[i];
        if (byte >= 32 && byte < 127 && byte != '"' && byte != '\\') {
            fputc(byte, stderr);
        } else {
            fprintf(stderr, "\\x%02X", byte);
        }
    }
    fprintf(stderr, "%s\"\n  got overflow=%d value=%d, model overflow=%d value=%d\n",
            length > 200 ? "..." : "", got.overflow ? 1 : 0, got.value, expected.overflow ? 1 : 0,
            static_cast<int>(expected.value));
}

// The converter takes a 16-bit length, but mutations seldom grow an input to
// thousands of bytes. An input that begins with byte 0 is therefore a recipe:
// FFh, a byte and a 16-bit count (high byte first) stand for that byte repeated;
// any other byte stands for itself. Ordinary inputs are taken as they are.
constexpr uint8_t recipeMark = 0x00;
constexpr uint8_t runMark = 0xFF;
constexpr size_t largestLength = 0xFFFF;

bool expandRecipe(const uint8_t* data, size_t size, std::vector<uint8_t>& bytes) {
    for (size_t at = 1; at < size; ++at) {
        size_t count = 1;
        uint8_t byte = data[at];
        if (byte == runMark && at + 3 < size) {
            byte = data[at + 1];
            count = static_cast<size_t>(data[at + 2]) << 8 | data[at + 3];
            at += 3;
        }
        if (bytes.size() + count > largestLength) {
            return false;
        }
        bytes.insert(bytes.end(), count, byte);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes;
    if (size > 0 && data[0] == recipeMark) {
        std::vector<uint8_t> expanded;
        if (!expandRecipe(data, size, expanded)) {
            return -1;
        }
        bytes.assign(expanded.begin(), expanded.end());
    } else {
        if (size > largestLength) {
            return -1;
        }
        bytes.assign(data, data + size);
    }
    // Assigned into an empty vector, the bytes fill their allocation exactly, so
    // AddressSanitizer catches a read past the end.
    reradiz::NumberValue got =
        reradiz::convertNumber(bytes.data(), static_cast<uint16_t>(bytes.size()));
    ModelValue expected = modelNumber(bytes.data(), bytes.size());
    bool same = got.overflow == expected.overflow &&
                (expected.overflow || static_cast<int32_t>(got.value) == expected.value);
    if (!same) {
        reportDifference(bytes.data(), bytes.size(), got, expected);
        abort();
    }
    return 0;
}
