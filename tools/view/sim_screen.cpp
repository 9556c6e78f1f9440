#include "tools/view/sim_screen.h"

namespace view {

Screen screenOf(const sim::ScreenState& state) {
    Screen screen;
    screen.mode = static_cast<uint8_t>(state.videoMode);
    screen.columns = static_cast<uint8_t>(state.columns);
    for (const sim::Cell& cell : state.cells) {
        screen.cells.push_back(ScreenCell{cell.character, cell.attribute});
    }
    // The snapshot counts from 1, as the program does; the drawing from 0.
    screen.cursorRow = static_cast<uint8_t>(state.cursorRow - 1);
    screen.cursorColumn = static_cast<uint8_t>(state.cursorColumn - 1);
    screen.cursorShape = state.cursorShape;
    return screen;
}

}  // namespace view
