// Turns the collected bytes of a number value into a signed 16-bit integer, exactly
// and with integers only.
#pragma once

#include <stdint.h>

namespace reradiz {

struct NumberValue {
    int16_t value;
    bool overflow;  // the rounded value lies outside -32768 to 32767
};

NumberValue convertNumber(const uint8_t* bytes, uint16_t length);

}  // namespace reradiz
