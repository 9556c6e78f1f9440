// The text attributes the program's screens use, named once for every test: the
// simulated PC's, the DOSBox ones and the figures. The colour numbers are the
// palette's, named once for the program and its tests; how two of them make an
// attribute is stated here, apart from the console's own rule.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace colours {

// High nibble background, low nibble foreground, no blink.
constexpr uint8_t attribute(int16_t foreground, int16_t background) {
    return static_cast<uint8_t>(background << 4 | foreground);
}

using namespace reradiz::Colour;
constexpr uint8_t lightGreyOnBlack = attribute(lightGrey, black);  // what CLS and DOS leave
constexpr uint8_t whiteOnBlue = attribute(white, blue);            // the closing screen
constexpr uint8_t whiteOnRed = attribute(white, red);  // the title and the countdown lines
constexpr uint8_t yellowOnMagenta = attribute(yellow, magenta);  // the final countdown line
static_assert(lightGreyOnBlack == 0x07 && whiteOnBlue == 0x1F && whiteOnRed == 0x4F &&
                  yellowOnMagenta == 0x5E,
              "the attribute bytes the screens show");

}  // namespace colours
