// Whole numbers as the screen shows them.
#pragma once

#include <stdint.h>

namespace reradiz {

// Room for "-32768 ".
constexpr uint16_t numberTextCapacity = 7;

// Decimal digits without leading zeros; 0 gives "0". Returns the digit count.
uint16_t formatDigits(uint16_t magnitude, char* out);

// The number text: a sign position (blank or "-"), the digits, one trailing blank.
uint16_t formatNumberText(int16_t value, char* out);

}  // namespace reradiz
