// The text console: the program's only way of showing anything. It writes straight
// into the cells of the active display page, keeps its own cursor and colours, and
// reads the adapter's cursor only once, at start.
#pragma once

#include <stdint.h>

#include "platform/hardware.h"
#include "runtime/text.h"

namespace reradiz {

// 25 rows in every mode handled; on a display with more, only the top 25 are used.
constexpr uint8_t screenRows = hardware::textRows;
// Colours by their numbers in the 16-colour PC text palette, as setColors takes
// them: 0 to 15 as foreground, 0 to 7 as background.
namespace Colour {
constexpr int16_t black = 0;
constexpr int16_t blue = 1;
constexpr int16_t red = 4;
constexpr int16_t magenta = 5;
constexpr int16_t lightGrey = 7;
constexpr int16_t yellow = 14;
constexpr int16_t white = 15;
}  // namespace Colour

// Light grey on black: the colours at start and of the run-time error report.
constexpr uint8_t startAttribute = 0x07;

struct Console {
    uint8_t mode;
    uint8_t columns;
    // The same in every mode handled, so kept in the type rather than in each run.
    static constexpr uint8_t rows = screenRows;
    uint8_t page;
    uint8_t attribute;
    uint8_t cursorRow;     // 1-based
    uint8_t cursorColumn;  // 1-based
    bool scrollPending;
    uint16_t startShape;
};

extern Console console;

void openConsole();
void closeConsole();
void clearScreen();
void setColors(int16_t foreground, int16_t background);
void moveCursor(int16_t row, int16_t column);
void writeText(ConstText text);
inline void writeText(Text text) {
    writeText(view(text));
}
void writeNumber(int16_t value);
void endLine();
void suspendConsole();
void resumeConsole();

// For the run-time error report: the geometry of the video mode found at start,
// with the cursor hidden again, and bytes written without the fit rule or a poll.
void resetConsoleGeometry();
void writeBytes(const char* bytes, uint16_t length);

}  // namespace reradiz
