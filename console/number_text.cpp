/*
 * Turns whole numbers into decimal text in the caller's buffer, with no closing zero, so only the
 * returned length tells where the text ends.
 */
#include "console/number_text.h"

namespace reradiz {

uint16_t formatDigits(uint16_t magnitude, char* out) {
    // Five places hold the largest magnitude, 65535. Digits arrive lowest first: 472 is stored as
    // 2, 7, 4, then copied out backwards.
    char reversed[5];
    uint16_t count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude = static_cast<uint16_t>(magnitude / 10);
    } while (magnitude != 0);
    for (uint16_t i = 0; i < count; ++i) {
        out[i] = reversed[count - 1 - i];
    }
    return count;
}

uint16_t formatNumberText(int16_t value, char* out) {
    out[0] = value < 0 ? '-' : ' ';
    // -32768 has no positive int16_t twin; its magnitude fits 16 unsigned bits.
    uint16_t magnitude = value < 0 ? static_cast<uint16_t>(-static_cast<int32_t>(value))
                                   : static_cast<uint16_t>(value);
    uint16_t length = static_cast<uint16_t>(1 + formatDigits(magnitude, out + 1));
    out[length++] = ' ';
    return length;
}

}  // namespace reradiz
