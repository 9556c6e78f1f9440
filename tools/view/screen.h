// A text screen as a person sees it: the cells of 25 rows, the mode, and the cursor.
// Both machines fill one in, the simulated PC from its memory and DOSBox from the
// capture file, and the pictures and terminal views are drawn from it alone.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/hardware.h"

namespace view {

constexpr int screenRows = hardware::textRows;

struct ScreenCell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;
};

struct Screen {
    uint8_t mode = 3;
    uint8_t columns = 80;
    std::vector<ScreenCell> cells;  // 25 rows of `columns` cells
    uint8_t cursorRow = 0;          // 0-based
    uint8_t cursorColumn = 0;
    uint16_t cursorShape = 0x0607;  // start scan line high, end scan line low

    ScreenCell cell(int row, int column) const {
        return cells[static_cast<size_t>(row * columns + column)];
    }
    bool monochrome() const { return mode == 7; }
    bool cursorShown() const { return (cursorShape & hardware::cursorOffBit) == 0; }
};

}  // namespace view
