#include "console/console.h"

#include "console/number_text.h"
#include "platform/hardware.h"
#include "platform/services.h"
#include "runtime/run_state.h"

namespace reradiz {

Console console;

namespace {

constexpr uint8_t blank = ' ';
constexpr uint16_t pageBytes40 = 0x0800;
constexpr uint16_t pageBytes80 = 0x1000;
constexpr uint8_t monochromeMode = 7;
constexpr uint8_t last40ColumnMode = 1;  // modes 0 and 1 have 40 columns
constexpr uint8_t narrowColumns = 40;
constexpr uint8_t wideColumns = 80;
constexpr uint8_t lastScrollRow = 24;  // the bottom row is never scrolled
constexpr uint8_t bytesPerCell = 2;    // character, then attribute
constexpr uint8_t cursorWordBytes = 2;

// A colour attribute: blink, background 0-7, foreground 0-15. Foregrounds 16 to 31
// are the same colours blinking; backgrounds 8 to 15 lose their high bit.
constexpr uint8_t backgroundBits = 0x70;
constexpr uint8_t backgroundShift = 4;
constexpr uint8_t backgroundColours = 0x07;
constexpr uint8_t foregroundBits = 0x0F;
constexpr uint8_t blinkBit = 0x80;
constexpr uint16_t firstBlinkingForeground = 16;
constexpr uint16_t highestForeground = 31;
constexpr uint16_t highestBackground = 15;

uint16_t screenSegment() {
    return console.mode == monochromeMode ? hardware::ScreenSegment::monochrome
                                          : hardware::ScreenSegment::colour;
}

uint16_t pageOffset() {
    return static_cast<uint16_t>(console.page *
                                 (console.columns == narrowColumns ? pageBytes40 : pageBytes80));
}

uint16_t cellOffset(uint8_t row, uint8_t column) {
    return static_cast<uint16_t>(pageOffset() +
                                 ((row - 1) * console.columns + (column - 1)) * bytesPerCell);
}

uint16_t cellWord(uint8_t character) {
    return static_cast<uint16_t>(character | (console.attribute << 8));
}

// The BIOS cursor word of our page follows the console's cursor, so the video BIOS
// and whatever runs after us agree with it although the hardware cursor is hidden.
void applyCursor() {
    uint16_t word =
        static_cast<uint16_t>(((console.cursorRow - 1) << 8) | (console.cursorColumn - 1));
    platform::writeBiosWord(
        static_cast<uint16_t>(hardware::BiosData::cursorWords + cursorWordBytes * console.page),
        word);
}

void hideCursor() {
    platform::setCursorShape(static_cast<uint16_t>(console.startShape | hardware::cursorOffBit));
}

void showHardwareCursorAtConsole() {
    platform::setCursorPosition(console.page, static_cast<uint8_t>(console.cursorRow - 1),
                                static_cast<uint8_t>(console.cursorColumn - 1));
}

// Whole rows from `firstRow` down, blank in the current attribute.
void blankRows(uint8_t firstRow, uint8_t rowCount) {
    platform::fillScreenWords(screenSegment(), cellOffset(firstRow, 1),
                              static_cast<uint16_t>(console.columns * rowCount), cellWord(blank));
}

// The cursor at the start of `row`, with no scroll waiting.
void startRow(uint8_t row) {
    console.cursorRow = row;
    console.cursorColumn = 1;
    console.scrollPending = false;
}

void scroll() {
    platform::copyScreenWords(screenSegment(), cellOffset(1, 1), cellOffset(2, 1),
                              static_cast<uint16_t>(console.columns * (lastScrollRow - 1)));
    blankRows(lastScrollRow, 1);
    startRow(lastScrollRow);
}

void lineEnd() {
    if (console.scrollPending) {
        scroll();
    }
    if (console.cursorRow >= lastScrollRow) {
        scroll();
    } else {
        ++console.cursorRow;
        console.cursorColumn = 1;
    }
}

void putBytes(const char* bytes, uint16_t length) {
    if (length == 0) {
        return;
    }
    if (console.scrollPending) {
        scroll();
    }
    for (uint16_t i = 0; i < length; ++i) {
        platform::storeScreenWord(screenSegment(),
                                  cellOffset(console.cursorRow, console.cursorColumn),
                                  cellWord(static_cast<uint8_t>(bytes[i])));
        if (console.cursorColumn < console.columns) {
            ++console.cursorColumn;
            continue;
        }
        // Past the last column: the next row, or a scroll when there is none.
        // After an item's last byte on the bottom rows the scroll waits, so that a
        // line that exactly fills row 24 does not scroll until more output comes.
        if (console.cursorRow < lastScrollRow) {
            ++console.cursorRow;
            console.cursorColumn = 1;
        } else if (i + 1 < length) {
            scroll();
        } else {
            // The cursor stays on the last cell until the scroll is done.
            console.scrollPending = true;
        }
    }
    applyCursor();
}

void fitItem(uint16_t length) {
    if (console.scrollPending || length > console.columns) {
        return;
    }
    if (console.cursorColumn + length - 1 > console.columns) {
        lineEnd();
    }
}

uint8_t columnsForMode(uint8_t mode) {
    return mode <= last40ColumnMode ? narrowColumns : wideColumns;
}

}  // namespace

void openConsole() {
    console = Console{};
    console.attribute = startAttribute;
    platform::VideoState video = platform::getVideoMode();
    // A mode set keeping the screen is still that mode.
    console.mode = static_cast<uint8_t>(video.mode & ~hardware::keepScreenModeBit);
    console.page = video.page;
    platform::CursorState cursor = platform::readCursor(console.page);
    console.startShape = cursor.shape;
    resetConsoleGeometry();
    // A display with more rows, or a stray position, is treated as our 25 rows.
    console.cursorRow =
        static_cast<uint8_t>(cursor.row + 1 > screenRows ? screenRows : cursor.row + 1);
    console.cursorColumn = static_cast<uint8_t>(
        cursor.column + 1 > console.columns ? console.columns : cursor.column + 1);
    applyCursor();
    // Started below a full screen (the prompt on row 25): make room above it.
    if (console.cursorRow == screenRows) {
        endLine();
    }
}

void resetConsoleGeometry() {
    console.columns = columnsForMode(console.mode);
    hideCursor();
}

void closeConsole() {
    showHardwareCursorAtConsole();
    platform::setCursorShape(console.startShape);
}

void clearScreen() {
    // Every row, the bottom one that is never scrolled included.
    blankRows(1, screenRows);
    startRow(1);
    applyCursor();
}

void setColors(int16_t foreground, int16_t background) {
    // Negative values count as large unsigned ones.
    uint16_t fore = static_cast<uint16_t>(foreground);
    uint16_t back = static_cast<uint16_t>(background);
    if (fore > highestForeground) {
        raiseRunError(RunErrorNumber::argumentOutOfRange);
    }
    console.attribute =
        static_cast<uint8_t>((console.attribute & backgroundBits) | (fore & foregroundBits) |
                             (fore >= firstBlinkingForeground ? blinkBit : 0));
    if (back > highestBackground) {
        raiseRunError(RunErrorNumber::argumentOutOfRange);
    }
    console.attribute = static_cast<uint8_t>((console.attribute & ~backgroundBits) |
                                             ((back & backgroundColours) << backgroundShift));
}

void moveCursor(int16_t row, int16_t column) {
    if (row < 1 || row > screenRows || column < 1 || column > console.columns) {
        raiseRunError(RunErrorNumber::argumentOutOfRange);
    }
    console.cursorRow = static_cast<uint8_t>(row);
    console.cursorColumn = static_cast<uint8_t>(column);
    console.scrollPending = false;
    applyCursor();
}

void writeText(ConstText text) {
    pollBreak();
    fitItem(text.length);
    putBytes(text.bytes, text.length);
}

void writeNumber(int16_t value) {
    pollBreak();
    char numberText[numberTextCapacity];
    uint16_t length = formatNumberText(value, numberText);
    fitItem(length);
    putBytes(numberText, length);
}

void endLine() {
    lineEnd();
    applyCursor();
}

void suspendConsole() {
    showHardwareCursorAtConsole();
    platform::setCursorShape(static_cast<uint16_t>(console.startShape & ~hardware::cursorOffBit));
}

void resumeConsole() {
    applyCursor();
    hideCursor();
}

void writeBytes(const char* bytes, uint16_t length) {
    putBytes(bytes, length);
}

}  // namespace reradiz
