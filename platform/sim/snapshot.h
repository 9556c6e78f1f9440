// A text screen after a run as plain text: screen, attributes, cursor, shape, the
// return code and the load-and-execute calls. The scenario runner and reradiz-dos
// print it, the golden screens in tests/golden are kept in it, and the tests read
// it back to compare either machine with them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/hardware.h"
#include "platform/sim/machine.h"

namespace sim {

constexpr int screenTextRows = hardware::textRows;

// What either machine shows: the simulated PC, or DOSBox as CAPTURE.EXE saved it.
struct ScreenState {
    unsigned videoMode = 3;
    unsigned columns = 80;
    unsigned activePage = 0;
    std::vector<Cell> cells;  // screenTextRows rows of `columns` cells, top row first
    int cursorRow = 1;        // the page's BIOS cursor word, 1-based
    int cursorColumn = 1;
    uint16_t cursorShape = 0;
    std::optional<int> returnCode;  // empty when the run was stopped, not ended
    struct Exec {
        std::string path;  // code page 437 bytes
        std::string commandText;
    };
    std::vector<Exec> execs;

    // 1-based, as the program counts rows and columns.
    Cell cell(int row, int column) const {
        return cells[static_cast<size_t>(row - 1) * columns + static_cast<size_t>(column - 1)];
    }
};

ScreenState screenState(const Machine& machine, const RunResult& result);

// The one writer of the text form, and its reader (which keeps only the screen, the
// attributes, the cursor, the shape and the return code).
std::string screenText(const ScreenState& screen);
std::optional<ScreenState> parseScreenText(const std::string& text);

std::string snapshotText(const Machine& machine, const RunResult& result);
// One line per DOS request in the record, for following a run by eye.
std::string dosTraceText(const Machine& machine);

}  // namespace sim
