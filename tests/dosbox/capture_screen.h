// What CAPTURE.EXE saved, as a Screen for the pictures and terminal views.
#pragma once

#include "tests/dosbox/capture_file.h"
#include "tools/view/screen.h"

namespace dosbox {

// Cells are appended row by row, left to right, so their order in the vector alone gives their
// position. The capture counts the cursor from 1 and the Screen from 0, hence the subtractions: a
// cursor at row 3, column 1 becomes 2, 0.
inline view::Screen screenOf(const Capture& capture) {
    view::Screen screen;
    screen.mode = capture.header.videoMode;
    screen.columns = static_cast<uint8_t>(capture.columns());
    for (int row = 1; row <= view::screenRows; ++row) {
        for (int column = 1; column <= capture.columns(); ++column) {
            const ScreenCell cell = capture.cell(row, column);
            screen.cells.push_back(view::ScreenCell{cell.character, cell.attribute});
        }
    }
    screen.cursorRow = static_cast<uint8_t>(capture.cursorRow() - 1);
    screen.cursorColumn = static_cast<uint8_t>(capture.cursorColumn() - 1);
    screen.cursorShape = capture.header.cursorShape;
    return screen;
}

}  // namespace dosbox
