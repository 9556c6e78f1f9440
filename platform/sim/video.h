// The text modes the simulated adapter offers, and where their cells and cursor
// words lie.
#pragma once

#include <cstdint>

#include "platform/hardware.h"
#include "platform/sim/machine.h"
#include "platform/sim/memory.h"

namespace sim::detail {

constexpr uint8_t screenRows = hardware::textRows;

struct Geometry {
    uint8_t columns;
    uint16_t segment;
    uint16_t pageBytes;
    uint8_t pages;
};

bool knownVideoMode(uint8_t mode);
Geometry geometryOf(uint8_t mode);
void initVideo(Memory& memory, const Config& config);
// Where a cell of the active page lies, in the mode and on the page the machine was
// set up with.
uint32_t cellAddress(const Config& config, uint8_t row, uint8_t column);
uint16_t cursorWordOf(const Memory& memory, uint8_t page);

}  // namespace sim::detail
