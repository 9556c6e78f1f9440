/*
 * Carries out one byte of console output on the simulated screen. No cursor is kept here between
 * calls: each one loads it from the BIOS data area, changes a local copy that the write and row
 * steps share by reference, and stores it back once at the end. Characters and scrolling go
 * straight to the cells in simulated memory.
 */
#include "platform/sim/teletype.h"

#include "platform/sim/clock.h"
#include "platform/sim/pc.h"
#include "platform/sim/video.h"

namespace sim::detail {
namespace {

using namespace hardware::Byte;
constexpr uint8_t tabStop = 8;

struct Position {
    uint8_t row;
    uint8_t column;
};

Position cursorOf(const Pc& pc) {
    // The row is the high byte, both counted from 0: 0x0A05 is row 10, column 5.
    uint16_t word = cursorWordOf(pc.memory, pc.config.activePage);
    return Position{static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
}

void placeCursor(Pc& pc, Position at) {
    pc.memory.setBiosWord(static_cast<uint16_t>(BiosData::cursorWords + 2 * pc.config.activePage),
                          static_cast<uint16_t>((at.row << 8) | at.column));
}

// The whole screen moves up one row; the new bottom row takes the attribute of the
// cell the cursor was on.
void scrollScreen(Pc& pc, Position at) {
    Geometry g = geometryOf(pc.config.videoMode);
    uint8_t attribute = pc.memory.byte(cellAddress(pc.config, at.row, at.column) + 1);
    // Runs from the top down, so each row is copied before it is overwritten.
    for (uint8_t row = 1; row < screenRows; ++row) {
        for (uint8_t column = 0; column < g.columns; ++column) {
            uint16_t cell = pc.memory.word(cellAddress(pc.config, row, column));
            pc.memory.setWord(cellAddress(pc.config, static_cast<uint8_t>(row - 1), column), cell);
        }
    }
    for (uint8_t column = 0; column < g.columns; ++column) {
        pc.memory.setWord(cellAddress(pc.config, screenRows - 1, column),
                          static_cast<uint16_t>((attribute << 8) | blank));
    }
}

void nextRow(Pc& pc, Position& at) {
    if (at.row + 1 < screenRows) {
        ++at.row;
    } else {
        scrollScreen(pc, at);
    }
}

void writeCharacter(Pc& pc, Position& at, uint8_t byte) {
    Geometry g = geometryOf(pc.config.videoMode);
    // Teletype output writes the character only: the cell keeps its attribute.
    pc.memory.setByte(cellAddress(pc.config, at.row, at.column), byte);
    if (++at.column >= g.columns) {
        // Zeroed before nextRow, so a scroll after a wrap takes its attribute from column 0, while
        // one after a line feed takes it from the cursor's column.
        at.column = 0;
        nextRow(pc, at);
    }
}

}  // namespace

void teletypeOut(Pc& pc, uint8_t byte) {
    advanceBy(pc, teletypeByteClocks);
    Position at = cursorOf(pc);
    switch (byte) {
        case bell:
            note(pc, Bell{});
            break;
        case backspace:
            // Only the cursor moves: the cell keeps its character, and column 0 does not step back
            // to the row above.
            if (at.column > 0)
                --at.column;
            break;
        case lineFeed:
            nextRow(pc, at);
            break;
        case carriageReturn:
            at.column = 0;
            break;
        case tab:
            // DOS expands tabs on the console to the next multiple of eight.
            do {
                // At least one blank is written: from column 5 three reach 8, from column 8 eight
                // reach 16.
                writeCharacter(pc, at, blank);
            } while (at.column % tabStop != 0);
            break;
        default:
            writeCharacter(pc, at, byte);
            break;
    }
    placeCursor(pc, at);
}

}  // namespace sim::detail
