// The 8x16 glyphs of code page 437, taken from Linux console fonts (PSF) by way of
// their Unicode tables, so that any VGA-style console font a package installs can
// draw the PC's characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace view {

constexpr int glyphWidth = 8;
constexpr int glyphHeight = 16;

using Glyph = std::array<uint8_t, glyphHeight>;  // one byte per scan line, bit 7 leftmost

struct CodePageFont {
    std::array<Glyph, 256> glyphs{};
    // The bytes no font had a glyph for; they are drawn as an empty box.
    std::vector<uint8_t> missing;
    std::vector<std::string> files;  // the fonts that were read, in the order tried
};

// The folder the fonts are taken from, as the build was told.
std::string fontFolder();

// The console fonts tried for each byte, first one first: the VGA font with the
// Latin and box-drawing characters, then one with the block and symbol glyphs.
std::vector<std::string> defaultFontFiles();

// Reads each file (PSF 1 or 2, gzip-compressed or not) and takes every byte's glyph
// from the first font whose Unicode table lists the byte's character. Throws
// std::runtime_error when a file cannot be read or is not an 8x16 PSF font.
CodePageFont loadCodePageFont(const std::vector<std::string>& files);

// Loaded once per process from the default files.
const CodePageFont& defaultFont();

}  // namespace view
