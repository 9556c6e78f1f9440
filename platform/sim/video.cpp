// The video BIOS services and the text screen memory.
#include "platform/sim/video.h"

#include "platform/dos_functions.h"
#include "platform/hardware.h"
#include "platform/services.h"
#include "platform/sim/pc.h"

namespace sim::detail {
namespace {

constexpr uint16_t colourSegment = hardware::ScreenSegment::colour;
constexpr uint16_t monochromeSegment = hardware::ScreenSegment::monochrome;
constexpr uint8_t monochromeMode = 7;
constexpr uint16_t colourShape = 0x0607;
constexpr uint16_t monochromeShape = 0x0B0C;
constexpr uint16_t colourControllerPort = 0x3D4;
constexpr uint16_t monochromeControllerPort = 0x3B4;
constexpr uint16_t blankCell = 0x0720;
constexpr uint8_t pageCount = 8;

namespace Service = ::VideoService;

}  // namespace

bool knownVideoMode(uint8_t mode) {
    return mode <= 3 || mode == monochromeMode;
}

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
    for (uint32_t offset = 0; offset < static_cast<uint32_t>(g.pageBytes) * g.pages; offset += 2) {
        m.setWord(linear(g.segment, static_cast<uint16_t>(offset)), blankCell);
    }
    m.setBiosByte(BiosData::videoMode, config.videoMode);
    m.setBiosWord(BiosData::columns, g.columns);
    m.setBiosWord(BiosData::pageBytes, g.pageBytes);
    m.setBiosWord(BiosData::pageStart, static_cast<uint16_t>(config.activePage * g.pageBytes));
    m.setBiosWord(static_cast<uint16_t>(BiosData::cursorWords + 2 * config.activePage),
                  static_cast<uint16_t>((config.cursorRow << 8) | config.cursorColumn));
    uint16_t shape = config.cursorShape.value_or(
        config.videoMode == monochromeMode ? monochromeShape : colourShape);
    m.setBiosWord(BiosData::cursorShape, shape);
    m.setBiosByte(BiosData::activePage, config.activePage);
    m.setBiosWord(BiosData::videoControllerPort, config.videoMode == monochromeMode
                                                     ? monochromeControllerPort
                                                     : colourControllerPort);
    m.setBiosByte(BiosData::lastRow, screenRows - 1);
}

uint32_t cellAddress(const Config& config, uint8_t row, uint8_t column) {
    Geometry g = geometryOf(config.videoMode);
    uint32_t offset =
        static_cast<uint32_t>(config.activePage) * g.pageBytes + (row * g.columns + column) * 2u;
    return linear(g.segment, static_cast<uint16_t>(offset));
}

uint16_t cursorWordOf(const Memory& memory, uint8_t page) {
    return memory.biosWord(static_cast<uint16_t>(BiosData::cursorWords + 2 * (page & 7)));
}

}  // namespace sim::detail

namespace platform {

using namespace sim::detail;

VideoState getVideoMode() {
    Pc& m = serviceCall();
    VideoState state{m.memory.biosByte(BiosData::videoMode),
                     m.memory.biosByte(BiosData::activePage)};
    note(m, sim::VideoCall{Service::getMode, state.page, state.mode});
    return state;
}

CursorState readCursor(uint8_t page) {
    Pc& m = serviceCall();
    uint16_t word = cursorWordOf(m.memory, page);
    note(m, sim::VideoCall{Service::readCursor, page, word});
    return CursorState{static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word),
                       m.memory.biosWord(BiosData::cursorShape)};
}

void setCursorShape(uint16_t shape) {
    Pc& m = serviceCall();
    m.memory.setBiosWord(BiosData::cursorShape, shape);
    note(m,
         sim::VideoCall{Service::setCursorShape, m.memory.biosByte(BiosData::activePage), shape});
}

void setCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
    Pc& m = serviceCall();
    uint16_t word = static_cast<uint16_t>((row << 8) | column);
    m.memory.setBiosWord(static_cast<uint16_t>(BiosData::cursorWords + 2 * (page & 7)), word);
    note(m, sim::VideoCall{Service::setCursorPosition, page, word});
}

void storeScreenWord(uint16_t segment, uint16_t offset, uint16_t cell) {
    Pc& m = serviceCall();
    m.memory.setWord(linear(segment, offset), cell);
    note(m, sim::CellStore{segment, offset, cell});
}

void fillScreenWords(uint16_t segment, uint16_t offset, uint16_t wordCount, uint16_t cell) {
    Pc& m = serviceCall();
    for (uint32_t i = 0; i < wordCount; ++i) {
        m.memory.setWord(linear(segment, static_cast<uint16_t>(offset + 2 * i)), cell);
    }
    note(m, sim::CellFill{segment, offset, wordCount, cell});
}

void copyScreenWords(uint16_t segment, uint16_t toOffset, uint16_t fromOffset, uint16_t wordCount) {
    Pc& m = serviceCall();
    // Word by word from the lowest address, as a forward string move does it.
    for (uint32_t i = 0; i < wordCount; ++i) {
        uint16_t word = m.memory.word(linear(segment, static_cast<uint16_t>(fromOffset + 2 * i)));
        m.memory.setWord(linear(segment, static_cast<uint16_t>(toOffset + 2 * i)), word);
    }
    note(m, sim::CellCopy{segment, toOffset, fromOffset, wordCount});
}

}  // namespace platform
