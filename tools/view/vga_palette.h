// The sixteen colours of the VGA text palette: each gun at 00, 55, AA or FF, with
// colour 6 the brown the adapter makes by halving the green of dark yellow.
#pragma once

#include <array>
#include <cstdint>

namespace view {

struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

inline bool operator==(Rgb a, Rgb b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

constexpr std::array<Rgb, 16> vgaPalette{{
    {0x00, 0x00, 0x00},  // black
    {0x00, 0x00, 0xAA},  // blue
    {0x00, 0xAA, 0x00},  // green
    {0x00, 0xAA, 0xAA},  // cyan
    {0xAA, 0x00, 0x00},  // red
    {0xAA, 0x00, 0xAA},  // magenta
    {0xAA, 0x55, 0x00},  // brown
    {0xAA, 0xAA, 0xAA},  // light grey
    {0x55, 0x55, 0x55},  // dark grey
    {0x55, 0x55, 0xFF},  // light blue
    {0x55, 0xFF, 0x55},  // light green
    {0x55, 0xFF, 0xFF},  // light cyan
    {0xFF, 0x55, 0x55},  // light red
    {0xFF, 0x55, 0xFF},  // light magenta
    {0xFF, 0xFF, 0x55},  // yellow
    {0xFF, 0xFF, 0xFF},  // white
}};

// What one cell's attribute shows: the colours of its glyph and of its background,
// and whether the glyph is underlined (monochrome only). Bit 7 is the adapter's
// blink bit: a still picture shows the glyph, over one of the eight dark colours.
struct CellColours {
    Rgb foreground;
    Rgb background;
    bool underline;
};

inline CellColours cellColours(uint8_t attribute, bool monochrome) {
    if (!monochrome) {
        return CellColours{vgaPalette[attribute & 0x0F], vgaPalette[(attribute >> 4) & 0x07],
                           false};
    }
    // The monochrome adapter knows normal, bright, reverse, underline and nothing.
    const bool bright = (attribute & 0x08) != 0;
    const Rgb normal = vgaPalette[bright ? 15 : 7];
    const uint8_t background = (attribute >> 4) & 0x07;
    const uint8_t foreground = attribute & 0x07;
    if (background == 7 && foreground == 0) {
        return CellColours{vgaPalette[0], vgaPalette[7], false};
    }
    if (foreground == 0) {
        return CellColours{vgaPalette[0], vgaPalette[0], false};
    }
    return CellColours{normal, vgaPalette[0], foreground == 1};
}

}  // namespace view
