// The text modes the simulated adapter offers, and where their cells and cursor
// words lie.
#pragma once

#include <cstdint>

namespace sim::detail {

struct Pc;

constexpr uint8_t screenRows = 25;

struct Geometry {
    uint8_t columns;
    uint16_t segment;
    uint16_t pageBytes;
    uint8_t pages;
};

bool knownVideoMode(uint8_t mode);
Geometry geometryOf(uint8_t mode);
void initVideo(Pc& pc);
uint32_t cellAddress(const Pc& pc, uint8_t row, uint8_t column);  // active page
uint16_t cursorWordOf(const Pc& pc, uint8_t page);

}  // namespace sim::detail
