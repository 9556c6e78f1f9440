// The text attributes the program's screens use, named once for every test: the
// simulated PC's, the DOSBox ones and the figures. High nibble background, low
// nibble foreground.
#pragma once

#include <cstdint>

namespace colours {

constexpr uint8_t lightGreyOnBlack = 0x07;  // what CLS and DOS leave
constexpr uint8_t whiteOnBlue = 0x1F;       // the closing screen
constexpr uint8_t whiteOnRed = 0x4F;        // the title and the countdown lines
constexpr uint8_t yellowOnMagenta = 0x5E;   // the final countdown line

}  // namespace colours
