#include "tools/view/sim_screen.h"

namespace view {

Screen screenOf(const sim::Machine& machine) {
    Screen screen;
    screen.mode = machine.videoMode();
    screen.columns = machine.columns();
    for (uint8_t row = 0; row < screenRows; ++row) {
        for (uint8_t column = 0; column < screen.columns; ++column) {
            const sim::Cell cell = machine.cell(row, column);
            screen.cells.push_back(ScreenCell{cell.character, cell.attribute});
        }
    }
    const uint16_t cursor = machine.cursorWord();
    screen.cursorRow = static_cast<uint8_t>(cursor >> 8);
    screen.cursorColumn = static_cast<uint8_t>(cursor & 0xFF);
    screen.cursorShape = machine.cursorShape();
    return screen;
}

}  // namespace view
