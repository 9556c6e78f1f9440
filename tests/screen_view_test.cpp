// The pictures and terminal views of a screen: the VGA cell, palette, font, cursor
// and PNG, and the text and colour forms for a terminal.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support.h"
#include "tools/view/screen_picture.h"
#include "tools/view/terminal_view.h"
#include "tools/view/vga_font.h"

namespace {

// Builds screens by hand and checks what the view code makes of them: pixels and a PNG on one
// side, plain text and colour sequences for a terminal on the other. Most tests take a blank
// screen from blankScreen, change cells with put and then look at the result. Pixel tests turn the
// expected number and the found colour into the same six hex digits, so a failure prints colours
// that can be read. The blank screen hides its cursor, so a test that wants one has to set the
// shape as well as the position.
view::Screen blankScreen(uint8_t columns = 80, uint8_t mode = 3) {
    view::Screen screen;
    screen.mode = mode;
    screen.columns = columns;
    screen.cells.assign(static_cast<size_t>(25 * columns), view::ScreenCell{' ', 0x07});
    screen.cursorShape = 0x2607;  // hidden unless a test shows it
    return screen;
}

// Row and column count from 0, and the cells lie row after row: row 3, column 5 of an 80-column
// screen is cell 245. Nothing stops at the right edge, so a longer text runs on into the next row,
// and the caller must keep it within the last one.
void put(view::Screen& screen, int row, int column, const std::string& text, uint8_t attribute) {
    for (size_t i = 0; i < text.size(); ++i) {
        screen.cells[static_cast<size_t>(row * screen.columns + column) + i] =
            view::ScreenCell{static_cast<uint8_t>(text[i]), attribute};
    }
}

// Takes 0xRRGGBB; the casts keep the low byte of each shift, so 0xAA5500 becomes AA, 55 and 00.
view::Rgb rgb(uint32_t value) {
    return view::Rgb{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                     static_cast<uint8_t>(value)};
}

std::string hex(view::Rgb colour) {
    // Three bytes give six digits, which with the closing zero fit in the 8.
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
}

const view::CodePageFont& font() {
    return view::defaultFont();
}

TEST(VgaFont, EveryCodePageByteHasAGlyph) {
    // Comparing with an empty list, instead of asking whether it is empty, makes a failure print
    // the bytes that have no glyph.
    EXPECT_EQ(font().missing, std::vector<uint8_t>{});
    view::Glyph full;
    full.fill(0xFF);
    EXPECT_EQ(font().glyphs[0xDB], full) << "full block";
    EXPECT_EQ(font().glyphs[' '], view::Glyph{}) << "blank";
    EXPECT_EQ(font().glyphs[0], view::Glyph{}) << "byte 0 shows as a blank";
    // The upper half block fills the top of the cell, the lower one the bottom.
    EXPECT_EQ(font().glyphs[0xDF][0], 0xFF);
    EXPECT_EQ(font().glyphs[0xDF][15], 0x00);
    EXPECT_EQ(font().glyphs[0xDC][0], 0x00);
    EXPECT_EQ(font().glyphs[0xDC][15], 0xFF);
    EXPECT_NE(font().glyphs['A'], font().glyphs['B']);
    EXPECT_NE(font().glyphs[0x10], view::Glyph{}) << "the right-pointing triangle";
}

TEST(VgaFont, AFileThatIsNotAFontIsRefused) {
    // The first path cannot be opened, while the second is a file with other content; both must
    // end in the same exception type.
    EXPECT_THROW(view::loadCodePageFont({"/nonexistent/font.psf.gz"}), std::runtime_error);
    EXPECT_THROW(view::loadCodePageFont({RERADIZ_SOURCE_DIR "/README.md"}), std::runtime_error);
}

TEST(ScreenPicture, EightyColumnsMakeSevenHundredTwentyByFourHundred) {
    // 80 cells of 9 pixels make 720, and 25 rows of 16 lines make 400. With 40 columns the 9
    // pixels are doubled to 18, which gives 720 again.
    view::Picture picture = view::drawScreen(blankScreen(), font());
    EXPECT_EQ(picture.width, 720);
    EXPECT_EQ(picture.height, 400);
    view::Picture doubled = view::drawScreen(blankScreen(40, 1), font());
    EXPECT_EQ(doubled.width, 720) << "40 columns drawn twice as wide";
    EXPECT_EQ(doubled.height, 400);
}

struct PixelCase {
    const char* name;
    uint8_t columns;
    uint8_t mode;
    uint8_t character;
    uint8_t attribute;
    int x;  // within the cell at row 3, column 5 (0-based), in picture pixels
    int y;
    uint32_t colour;
};

class CellPixels : public testing::TestWithParam<PixelCase> {};

// Draws one character at row 3, column 5 and checks a single pixel. For an 80-column case with x 4
// and y 8 that is pixel 5 * 9 + 4 = 49 across and 3 * 16 + 8 = 56 down.
TEST_P(CellPixels, ShowTheAttributesColours) {
    const PixelCase& c = GetParam();
    view::Screen screen = blankScreen(c.columns, c.mode);
    put(screen, 3, 5, std::string(1, static_cast<char>(c.character)), c.attribute);
    view::Picture picture = view::drawScreen(screen, font());
    const int cellWidth = c.columns == 40 ? 18 : 9;
    EXPECT_EQ(hex(picture.at(5 * cellWidth + c.x, 3 * 16 + c.y)), hex(rgb(c.colour)));
}

// A blank shows the background and a full block the foreground, so the pair tests both halves of
// an attribute: 0x5E is yellow (14) on magenta (5). The ninth pixel column repeats the eighth for
// 0xC4 and 0xDB, so that lines and blocks join, but stays background for 0xB2. In 40 columns x 15
// is still the eighth font column and x 16 the ninth.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellPixels,
    testing::Values(PixelCase{"WhiteOnBlueBlank", 80, 3, ' ', 0x1F, 4, 8, 0x0000AA},
                    PixelCase{"WhiteOnBlueBlock", 80, 3, 0xDB, 0x1F, 4, 8, 0xFFFFFF},
                    PixelCase{"YellowOnMagentaBlock", 80, 3, 0xDB, 0x5E, 0, 0, 0xFFFF55},
                    PixelCase{"YellowOnMagentaBackground", 80, 3, ' ', 0x5E, 0, 0, 0xAA00AA},
                    PixelCase{"BrownIsNotDarkYellow", 80, 3, 0xDB, 0x06, 3, 3, 0xAA5500},
                    PixelCase{"DarkGrey", 80, 3, 0xDB, 0x08, 3, 3, 0x555555},
                    PixelCase{"WhiteOnRedBackground", 80, 3, ' ', 0x4F, 2, 2, 0xAA0000},
                    PixelCase{"BlinkBitKeepsTheDarkBackground", 80, 3, ' ', 0x9F, 2, 2, 0x0000AA},
                    PixelCase{"DarkShadeEighthColumn", 80, 3, 0xB2, 0x1F, 7, 0, 0xFFFFFF},
                    PixelCase{"DarkShadeNinthColumnBlank", 80, 3, 0xB2, 0x1F, 8, 0, 0x0000AA},
                    PixelCase{"LineNinthColumnJoins", 80, 3, 0xC4, 0x1F, 8, 7, 0xFFFFFF},
                    PixelCase{"BlockNinthColumnJoins", 80, 3, 0xDB, 0x1F, 8, 8, 0xFFFFFF},
                    PixelCase{"FortyColumnsEighthDoubled", 40, 1, 0xB2, 0x1F, 15, 0, 0xFFFFFF},
                    PixelCase{"FortyColumnsNinthDoubled", 40, 1, 0xB2, 0x1F, 16, 0, 0x0000AA},
                    PixelCase{"MonochromeReverse", 80, 7, ' ', 0x70, 2, 2, 0xAAAAAA},
                    PixelCase{"MonochromeBright", 80, 7, 0xDB, 0x0F, 2, 2, 0xFFFFFF},
                    PixelCase{"MonochromeBlueIsUnderline", 80, 7, ' ', 0x01, 2, 14, 0xAAAAAA}),
    support::CaseName{});

// The BIOS shape 0607h, the colour adapter's two bottom lines, lights lines 13 and 14
// of the VGA's 16-line cell, where mode 3's cursor sits.
TEST(ScreenPicture, CursorIsDrawnWhereTheVgaShowsItUnlessHiddenOrLeftOut) {
    view::Screen screen = blankScreen();
    // The cell is a blank, white on blue, so a white pixel in it can come only from the cursor.
    put(screen, 18, 0, " ", 0x1F);
    screen.cursorRow = 18;
    screen.cursorColumn = 0;
    screen.cursorShape = 0x0607;
    const int top = 18 * 16;
    view::Picture shown = view::drawScreen(screen, font());
    EXPECT_EQ(hex(shown.at(3, top + 13)), "FFFFFF") << "scan line 13";
    EXPECT_EQ(hex(shown.at(3, top + 14)), "FFFFFF") << "scan line 14";
    EXPECT_EQ(hex(shown.at(3, top + 6)), "0000AA") << "not the middle of the cell";
    EXPECT_EQ(hex(shown.at(3, top + 12)), "0000AA") << "above the cursor";
    EXPECT_EQ(hex(shown.at(3, top + 15)), "0000AA") << "the cell's last line";
    EXPECT_EQ(hex(shown.at(8, top + 13)), "0000AA") << "the ninth column has no cursor";

    view::Picture left = view::drawScreen(screen, font(), view::CursorDrawing::Left);
    EXPECT_EQ(hex(left.at(3, top + 13)), "0000AA");
    // The same lines as before, 6 to 7, but with bit 13 set, so only that bit can hide the cursor.
    screen.cursorShape = 0x2607;
    EXPECT_EQ(hex(view::drawScreen(screen, font()).at(3, top + 13)), "0000AA") << "bit 13";
    screen.cursorShape = 0x0706;
    EXPECT_EQ(hex(view::drawScreen(screen, font()).at(3, top + 13)), "0000AA")
        << "start below the end";
}

// Both ends of a shape are inclusive and count from 0 at the top of the cell: 0 to 7 covers a
// whole 8-line cell and has to come out as 0 to 15 in one of 16 lines.
TEST(ScreenPicture, CursorShapesAreScaledToTheCellAsTheVgaBiosDoes) {
    const struct {
        int first, last, height, shownFirst, shownLast;
    } cases[] = {
        {6, 7, 16, 13, 14},    // the usual underline
        {6, 7, 14, 11, 12},    // a 14-line cell
        {6, 7, 8, 6, 7},       // the colour adapter's own cell: as it is
        {0, 7, 16, 0, 15},     // a full block
        {5, 7, 16, 12, 14},    // a thin shape keeps its height
        {3, 7, 16, 8, 15},     // a tall one from the middle down
        {0, 3, 16, 0, 3},      // at the top: as it is
        {13, 14, 16, 13, 14},  // already the VGA's lines
    };
    for (const auto& c : cases) {
        const view::CursorLines lines = view::vgaCursorLines(c.first, c.last, c.height);
        EXPECT_EQ(lines.first, c.shownFirst) << c.first << "-" << c.last << " in " << c.height;
        EXPECT_EQ(lines.last, c.shownLast) << c.first << "-" << c.last << " in " << c.height;
    }
}

// Decodes with libpng's simplified interface, so that the encoder is checked by an independent
// reader. The checks are EXPECT because gtest's ASSERT macros need a function that returns void.
std::vector<view::Rgb> decodePng(const std::vector<uint8_t>& bytes, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
    image.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE counts bytes, three to a pixel in this format. The reader writes straight
    // into the vector, so view::Rgb must stay exactly red, green and blue bytes without padding.
    std::vector<view::Rgb> pixels(PNG_IMAGE_SIZE(image) / 3);
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

TEST(ScreenPicture, PngHoldsThePixelsAndNoTimeStamp) {
    view::Screen screen = blankScreen();
    put(screen, 0, 0, "RERADIZ \xDB\xC9\xCD\xBB", 0x4F);
    put(screen, 24, 70, "\xDB\xDB", 0x5E);
    view::Picture picture = view::drawScreen(screen, font());
    std::vector<uint8_t> png = view::encodePng(picture);
    int width = 0, height = 0;
    std::vector<view::Rgb> pixels = decodePng(png, width, height);
    EXPECT_EQ(width, 720);
    EXPECT_EQ(height, 400);
    ASSERT_EQ(pixels.size(), picture.pixels.size());
    // Compared inside EXPECT_TRUE, so that a mismatch does not print pixels out of the 288000.
    EXPECT_TRUE(pixels == picture.pixels);
    EXPECT_EQ(view::encodePng(picture), png) << "the same screen gives the same bytes";
    const std::string text(png.begin(), png.end());
    // tIME is the PNG chunk that holds the time of last change; with it, equal screens could give
    // different files.
    EXPECT_EQ(text.find("tIME"), std::string::npos);
}

TEST(TerminalView, FormatNames) {
    // The names are tried in an order in which every success has to change the value: Raw to Ansi,
    // then Text, then back to Raw.
    view::OutputFormat format = view::OutputFormat::Raw;
    EXPECT_TRUE(view::parseOutputFormat("ansi", format));
    EXPECT_EQ(format, view::OutputFormat::Ansi);
    EXPECT_TRUE(view::parseOutputFormat("text", format));
    EXPECT_EQ(format, view::OutputFormat::Text);
    EXPECT_TRUE(view::parseOutputFormat("raw", format));
    EXPECT_EQ(format, view::OutputFormat::Raw);
    EXPECT_FALSE(view::parseOutputFormat("ANSI", format));
    EXPECT_FALSE(view::parseOutputFormat("", format));
}

TEST(TerminalView, TextIsTheRowsWithoutTrailingBlanks) {
    view::Screen screen = blankScreen();
    put(screen, 0, 0, "\xC9\xCD\xBB Box", 0x1F);
    put(screen, 2, 3, "x  ", 0x07);
    const std::string text = view::screenText(screen);
    // The blanks put after the x are dropped like those the screen began with. The cut is at the
    // first three newlines in a row, which is where the empty rows after the x begin.
    EXPECT_EQ(text.substr(0, text.find("\n\n\n")), "╔═╗ Box\n\n   x");
    // Blank rows keep their newline, so there is one for each of the 25 rows.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
}

TEST(TerminalView, AnsiChangesColourWhereTheAttributeChanges) {
    view::Screen screen = blankScreen(40, 1);
    put(screen, 0, 0, "A", 0x5E);
    put(screen, 0, 1, "\x01", 0x4F);
    screen.cursorRow = 2;
    screen.cursorColumn = 9;
    screen.cursorShape = 0x0607;
    const std::string ansi = view::screenAnsi(screen);
    const std::string firstRow = ansi.substr(0, ansi.find('\n'));
    // Three runs of colour make up the row: A, the glyph for byte 1, and the 38 blanks left of 40
    // columns, which share one pair of sequences. The reset comes before the newline, so the
    // colours end with the row.
    EXPECT_EQ(firstRow,
              "\x1b[38;2;255;255;85m\x1b[48;2;170;0;170mA"
              "\x1b[38;2;255;255;255m\x1b[48;2;170;0;0m☺"
              "\x1b[38;2;170;170;170m\x1b[48;2;0;0;0m" +
                  support::blanks(38) + "\x1b[0m");
    EXPECT_EQ(std::count(ansi.begin(), ansi.end(), '\n'), 25);
    // The screen counts from 0 and the printed line from 1, so row 2, column 9 reads 3 10.
    EXPECT_EQ(view::cursorLine(screen), "cursor 3 10 visible\n");
}

}  // namespace
