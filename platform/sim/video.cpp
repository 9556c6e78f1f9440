// The text screen: modes, pages and cursor words in the BIOS data area.
#include "platform/sim/video.h"

#include "platform/hardware.h"

namespace sim::detail {
namespace {

constexpr uint16_t colourSegment = hardware::ScreenSegment::colour;
constexpr uint16_t monochromeSegment = hardware::ScreenSegment::monochrome;
constexpr uint8_t monochromeMode = 7;
constexpr uint16_t colourShape = 0x0607;
constexpr uint16_t monochromeShape = 0x0B0C;
constexpr uint16_t colourControllerPort = 0x3D4;
constexpr uint16_t monochromeControllerPort = 0x3B4;
// A blank, 0x20, in the low byte and attribute 0x07 in the high byte.
constexpr uint16_t blankCell = 0x0720;
constexpr uint8_t pageCount = 8;

}  // namespace

bool knownVideoMode(uint8_t mode) {
    return mode <= 3 || mode == monochromeMode;
}

// Page sizes are rounded up from the cells they hold: 80 by 25 cells of two bytes take 4000 of
// 0x1000 bytes, 40 by 25 take 2000 of 0x0800. A mode that knownVideoMode refuses still gets the
// 80-column colour geometry.
Geometry geometryOf(uint8_t mode) {
    if (mode == monochromeMode) {
        return Geometry{80, monochromeSegment, 0x1000, 1};
    }
    if (mode <= 1) {
        return Geometry{40, colourSegment, 0x0800, pageCount};
    }
    return Geometry{80, colourSegment, 0x1000, pageCount};
}

void initVideo(Memory& m, const Config& config) {
    Geometry g = geometryOf(config.videoMode);
    // Clears all the pages of the mode, not just the active one: 0x8000 bytes for 80-column
    // colour.
    for (uint32_t offset = 0; offset < static_cast<uint32_t>(g.pageBytes) * g.pages; offset += 2) {
        m.setWord(linear(g.segment, static_cast<uint16_t>(offset)), blankCell);
    }
    m.setBiosByte(BiosData::videoMode, config.videoMode);
    m.setBiosWord(BiosData::columns, g.columns);
    m.setBiosWord(BiosData::pageBytes, g.pageBytes);
    // In an 80-column mode page 2 starts at 0x2000.
    m.setBiosWord(BiosData::pageStart, static_cast<uint16_t>(config.activePage * g.pageBytes));
    m.setBiosWord(static_cast<uint16_t>(BiosData::cursorWords + 2 * config.activePage),
                  static_cast<uint16_t>((config.cursorRow << 8) | config.cursorColumn));
    // A shape given in the configuration wins over the adapter's usual one.
    uint16_t shape = config.cursorShape.value_or(
        config.videoMode == monochromeMode ? monochromeShape : colourShape);
    m.setBiosWord(BiosData::cursorShape, shape);
    m.setBiosByte(BiosData::activePage, config.activePage);
    m.setBiosWord(BiosData::videoControllerPort, config.videoMode == monochromeMode
                                                     ? monochromeControllerPort
                                                     : colourControllerPort);
    m.setBiosByte(BiosData::lastRow, screenRows - 1);
    m.setBiosByte(BiosData::videoControl,
                  config.modeSetKeepingScreen ? hardware::keepScreenModeBit : 0);
}

uint32_t cellAddress(const Config& config, uint8_t row, uint8_t column) {
    Geometry g = geometryOf(config.videoMode);
    // In 80 columns, row 2, column 3 of page 1 lies at 0x1000 + (2 * 80 + 3) * 2 = 0x1146. Row and
    // column count from 0 and are not checked.
    uint32_t offset =
        static_cast<uint32_t>(config.activePage) * g.pageBytes + (row * g.columns + column) * 2u;
    return linear(g.segment, static_cast<uint16_t>(offset));
}

uint16_t cursorWordOf(const Memory& memory, uint8_t page) {
    // The mask keeps the read within the eight cursor words, so page 9 reads page 1's.
    return memory.biosWord(static_cast<uint16_t>(BiosData::cursorWords + 2 * (page & 7)));
}

}  // namespace sim::detail
