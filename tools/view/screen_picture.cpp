#include "tools/view/screen_picture.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>

namespace view {
namespace {

// The adapter repeats the eighth pixel column into the ninth for the line-drawing
// characters C0h to DFh, so their lines join; every other glyph gets a blank column.
bool extendsIntoNinthColumn(uint8_t character) {
    return character >= 0xC0 && character <= 0xDF;
}

// The scan line under the glyph cell where the monochrome adapter draws underline.
constexpr int underlineScanLine = glyphHeight - 2;
constexpr uint8_t scanLineMask = 0x1F;

void drawCell(Picture& picture, int left, int top, int pixelWidth, uint8_t character,
              CellColours colours, const Glyph& glyph) {
    for (int y = 0; y < cellHeight; ++y) {
        uint8_t bits = glyph[static_cast<size_t>(y)];
        if (colours.underline && y == underlineScanLine)
            bits = 0xFF;
        for (int x = 0; x < cellWidth; ++x) {
            bool on = x < glyphWidth ? (bits >> (7 - x)) & 1
                                     : extendsIntoNinthColumn(character) && (bits & 1);
            Rgb colour = on ? colours.foreground : colours.background;
            for (int repeat = 0; repeat < pixelWidth; ++repeat) {
                picture.pixels[static_cast<size_t>((top + y) * picture.width + left +
                                                   x * pixelWidth + repeat)] = colour;
            }
        }
    }
}

}  // namespace

// The shape in the cursor's words (interrupt 10h service 01h, 0040:0060) is the one a
// program asks for, in the scan lines of the colour adapter's 8-line cell: 0607h is
// its two bottom lines. A VGA does not draw those numbers as they are. Its CRT
// controller would put start 6 and end 7 in the middle of a 16-line cell, but the
// VGA BIOS emulates the older adapter's cursor unless told not to (service 12h with
// BL = 34h): service 01h writes the controller a shape scaled to the cell's height,
// and 0607h becomes 0Dh-0Eh there, the two lines above the cell's last, which is
// also where setting mode 3 puts the cursor. The rule below is that emulation, for
// a cell of `height` lines; `first` and `last` are 0 to 31 and `first` <= `last`.
CursorLines vgaCursorLines(int first, int last, int height) {
    const int bottom = height - 1;
    // A shape that ends by line 3 is taken as it is.
    if (last <= 3) {
        return {first, last};
    }
    if (first + 2 < last) {
        // A tall shape: from the top, or from the middle, down to the bottom line.
        return {first > 2 ? (bottom + 1) / 2 : first, bottom};
    }
    // A thin one keeps its height, standing on the bottom line, or for a cell of
    // more than 13 lines on the line above it.
    first = first - last + bottom;
    last = bottom;
    if (bottom > 12) {
        --first;
        --last;
    }
    return {first, last};
}

namespace {

void drawCursor(Picture& picture, const Screen& screen, int pixelWidth) {
    const int first = (screen.cursorShape >> 8) & scanLineMask;
    const int last = screen.cursorShape & scanLineMask;
    if (!screen.cursorShown() || first > last || screen.cursorRow >= screenRows ||
        screen.cursorColumn >= screen.columns) {
        return;  // a shape that starts below its end shows no cursor on the VGA
    }
    CursorLines lines = vgaCursorLines(first, last, cellHeight);
    if (lines.last >= cellHeight)
        lines.last = cellHeight - 1;
    const ScreenCell cell = screen.cell(screen.cursorRow, screen.cursorColumn);
    const Rgb colour = cellColours(cell.attribute, screen.monochrome()).foreground;
    const int left = screen.cursorColumn * cellWidth * pixelWidth;
    const int top = screen.cursorRow * cellHeight;
    for (int y = lines.first; y <= lines.last; ++y) {
        for (int x = 0; x < glyphWidth * pixelWidth; ++x) {
            picture.pixels[static_cast<size_t>((top + y) * picture.width + left + x)] = colour;
        }
    }
}

}  // namespace

Picture drawScreen(const Screen& screen, const CodePageFont& font, CursorDrawing cursor) {
    if (screen.cells.size() != static_cast<size_t>(screenRows * screen.columns)) {
        throw std::runtime_error("a screen needs 25 rows of cells");
    }
    const int pixelWidth = screen.columns <= 40 ? 2 : 1;
    Picture picture;
    picture.width = screen.columns * cellWidth * pixelWidth;
    picture.height = screenRows * cellHeight;
    picture.pixels.resize(static_cast<size_t>(picture.width * picture.height));
    for (int row = 0; row < screenRows; ++row) {
        for (int column = 0; column < screen.columns; ++column) {
            const ScreenCell cell = screen.cell(row, column);
            drawCell(picture, column * cellWidth * pixelWidth, row * cellHeight, pixelWidth,
                     cell.character, cellColours(cell.attribute, screen.monochrome()),
                     font.glyphs[cell.character]);
        }
    }
    if (cursor == CursorDrawing::AsShown) {
        drawCursor(picture, screen, pixelWidth);
    }
    return picture;
}

std::vector<uint8_t> encodePng(const Picture& picture) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng could not start");
    }
    std::vector<uint8_t> bytes;
    std::vector<png_byte> row(static_cast<size_t>(picture.width) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not encode the picture");
    }
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Rgb pixel = picture.at(x, y);
            row[static_cast<size_t>(x) * 3] = pixel.red;
            row[static_cast<size_t>(x) * 3 + 1] = pixel.green;
            row[static_cast<size_t>(x) * 3 + 2] = pixel.blue;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

void writePng(const Picture& picture, const std::string& path) {
    const std::vector<uint8_t> bytes = encodePng(picture);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        throw std::runtime_error("cannot write " + path);
    }
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), out);
    if (std::fclose(out) != 0 || written != bytes.size()) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace view
