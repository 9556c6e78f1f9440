// Texts: 8-bit byte strings in code page 437, 0 to 32750 bytes long. Every text
// holds its bytes as char, the type of a string literal, so a text fixed in the
// image can be a compile-time constant and a text of the arena can be shown as one
// without a cast. A byte is read as uint8_t wherever its value counts, since a
// char above 127 is negative.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/hardware.h"

namespace reradiz {

constexpr uint16_t maxTextBytes = 32750;

// The bytes that end a line or a word, wherever a text is read or laid out.
namespace Byte = hardware::Byte;

// A text the program owns, living in the text arena.
struct Text {
    char* bytes;
    uint16_t length;
};

// A text fixed in the program image.
struct ConstText {
    const char* bytes;
    uint16_t length;
};

template <size_t N>
constexpr ConstText literal(const char (&bytes)[N]) {
    return ConstText{bytes, static_cast<uint16_t>(N - 1)};
}

inline ConstText view(Text text) {
    return ConstText{text.bytes, text.length};
}

// Byte for byte, with no case folding: "n" is not "N".
bool textEquals(ConstText left, ConstText right);

}  // namespace reradiz
