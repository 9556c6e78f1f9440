// What CAPTURE.EXE saved, as the screen state the text form is written from, so that
// DOSBox's screens are printed by the same writer as the simulated PC's and compared
// with the same golden files.
#pragma once

#include "platform/sim/snapshot.h"
#include "tests/dosbox/capture_file.h"

namespace dosbox {

inline sim::ScreenState screenState(const Capture& capture) {
    sim::ScreenState screen;
    screen.videoMode = capture.header.videoMode;
    screen.columns = static_cast<unsigned>(capture.columns());
    screen.activePage = capture.header.activePage;
    for (int row = 1; row <= capture::screenRows; ++row) {
        for (int column = 1; column <= capture.columns(); ++column) {
            const ScreenCell cell = capture.cell(row, column);
            screen.cells.push_back(sim::Cell{cell.character, cell.attribute});
        }
    }
    screen.cursorRow = capture.cursorRow();
    screen.cursorColumn = capture.cursorColumn();
    screen.cursorShape = capture.header.cursorShape;
    screen.returnCode = capture.returnCode();
    return screen;
}

}  // namespace dosbox
