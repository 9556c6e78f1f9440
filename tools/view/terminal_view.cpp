/*
 * Turns a Screen into strings and chooses which form of output applies. Both row renderers walk
 * the cells left to right and pass each character byte through cp437Glyph. The plain form drops
 * blanks at the row's end, while the colour form keeps every column, since a blank cell can still
 * show its background.
 */
#include "tools/view/terminal_view.h"

#include <unistd.h>

#include "platform/sim/cp437.h"
#include "tools/view/vga_palette.h"

namespace view {
namespace {

// Byte 0 counts as a blank at the row's end just like a space; a row of nothing else gives an
// empty string.
std::string rowText(const Screen& screen, int row) {
    std::string text;
    int end = screen.columns;
    while (end > 0 && (screen.cell(row, end - 1).character == ' ' ||
                       screen.cell(row, end - 1).character == 0)) {
        --end;
    }
    for (int column = 0; column < end; ++column) {
        text += sim::cp437Glyph(screen.cell(row, column).character);
    }
    return text;
}

// With plane 38 and light blue (55h, 55h, FFh) this gives ESC[38;2;85;85;255m.
std::string sgrColour(int plane, Rgb colour) {
    return "\x1b[" + std::to_string(plane) + ";2;" + std::to_string(colour.red) + ";" +
           std::to_string(colour.green) + ";" + std::to_string(colour.blue) + "m";
}

}  // namespace

// An unknown name leaves `format` untouched.
bool parseOutputFormat(const std::string& name, OutputFormat& format) {
    if (name == "raw") {
        format = OutputFormat::Raw;
    } else if (name == "text") {
        format = OutputFormat::Text;
    } else if (name == "ansi") {
        format = OutputFormat::Ansi;
    } else {
        return false;
    }
    return true;
}

OutputFormat defaultOutputFormat(int fileDescriptor) {
    return isatty(fileDescriptor) ? OutputFormat::Ansi : OutputFormat::Raw;
}

std::string screenText(const Screen& screen) {
    std::string out;
    for (int row = 0; row < screenRows; ++row) {
        out += rowText(screen, row) + "\n";
    }
    return out;
}

std::string screenAnsi(const Screen& screen) {
    constexpr int foregroundPlane = 38;
    constexpr int backgroundPlane = 48;
    std::string out;
    for (int row = 0; row < screenRows; ++row) {
        // No attribute equals -1, so the first cell of each row sends its colours, which the
        // previous row's reset cleared.
        int shown = -1;
        bool underline = false;
        for (int column = 0; column < screen.columns; ++column) {
            const ScreenCell cell = screen.cell(row, column);
            const CellColours colours = cellColours(cell.attribute, screen.monochrome());
            if (cell.attribute != shown) {
                out += sgrColour(foregroundPlane, colours.foreground) +
                       sgrColour(backgroundPlane, colours.background);
                // Colour sequences leave underline as it was, so it is switched separately, and
                // only on a change.
                if (colours.underline != underline)
                    out += colours.underline ? "\x1b[4m" : "\x1b[24m";
                underline = colours.underline;
                shown = cell.attribute;
            }
            out += sim::cp437Glyph(cell.character);
        }
        out += "\x1b[0m\n";
    }
    return out;
}

std::string cursorLine(const Screen& screen) {
    return "cursor " + std::to_string(screen.cursorRow + 1) + " " +
           std::to_string(screen.cursorColumn + 1) +
           (screen.cursorShown() ? " visible" : " hidden") + "\n";
}

}  // namespace view
