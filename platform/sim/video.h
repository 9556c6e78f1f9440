// The text modes the simulated adapter offers, and where their cells and cursor
// words lie.
#pragma once

#include <cstdint>

namespace sim::detail {

struct Pc;

namespace VideoData {
constexpr uint16_t mode = 0x49;
constexpr uint16_t columns = 0x4A;
constexpr uint16_t pageBytes = 0x4C;
constexpr uint16_t pageStart = 0x4E;
constexpr uint16_t cursorWords = 0x50;
constexpr uint16_t cursorShape = 0x60;
constexpr uint16_t activePage = 0x62;
constexpr uint16_t controllerPort = 0x63;
constexpr uint16_t lastRow = 0x84;
}  // namespace VideoData

constexpr uint8_t screenRows = 25;
constexpr uint16_t cursorHiddenBit = 0x2000;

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
