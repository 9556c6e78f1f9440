// The screen as the VGA adapter draws it in text mode: 9 x 16 pixel cells, the
// 16-colour palette and the cursor, so 80 columns make a 720 x 400 picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/view/screen.h"
#include "tools/view/vga_font.h"
#include "tools/view/vga_palette.h"

namespace view {

constexpr int cellWidth = 9;
constexpr int cellHeight = glyphHeight;

// The scan lines of a cell, 0 at its top, that a VGA lights for a cursor shape of
// `first` to `last` asked through the BIOS, in a cell of `height` lines (16 in the text
// modes drawn here).
struct CursorLines {
    int first;
    int last;
};
CursorLines vgaCursorLines(int first, int last, int height);

enum class CursorDrawing : uint8_t { AsShown, Left };

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row after row

    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// A 40-column mode is drawn with every pixel doubled in width, as the monitor
// stretches it, so every picture is 720 x 400.
Picture drawScreen(const Screen& screen, const CodePageFont& font,
                   CursorDrawing cursor = CursorDrawing::AsShown);

// PNG bytes through libpng: 8-bit RGB, no time stamp or other varying chunk, so the
// same screen always gives the same file.
std::vector<uint8_t> encodePng(const Picture& picture);

// Writes the PNG; throws std::runtime_error when the file cannot be written.
void writePng(const Picture& picture, const std::string& path);

}  // namespace view
