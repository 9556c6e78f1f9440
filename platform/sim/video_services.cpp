// The video BIOS services, interrupt 10h, and the program's stores to screen memory.
#include "platform/dos_functions.h"
#include "platform/services.h"
#include "platform/sim/pc.h"
#include "platform/sim/video.h"

namespace platform {

using namespace sim::detail;

namespace {
namespace Service = ::VideoService;
}

VideoState getVideoMode() {
    Pc& m = serviceCall();
    // The BIOS keeps the mode and the keep-screen bit apart and reports them together.
    const uint8_t kept = m.memory.biosByte(BiosData::videoControl) & hardware::keepScreenModeBit;
    VideoState state{static_cast<uint8_t>(m.memory.biosByte(BiosData::videoMode) | kept),
                     m.memory.biosByte(BiosData::activePage)};
    // The record gets the mode as reported, with the keep-screen bit in it.
    note(m, sim::VideoCall{Service::getMode, state.page, state.mode});
    return state;
}

CursorState readCursor(uint8_t page) {
    Pc& m = serviceCall();
    uint16_t word = cursorWordOf(m.memory, page);
    // The page is recorded as the caller gave it, before the wrap to eight pages that cursorWordOf
    // applies. The shape returned below is a single word shared by all pages.
    note(m, sim::VideoCall{Service::readCursor, page, word});
    return CursorState{static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word),
                       m.memory.biosWord(BiosData::cursorShape)};
}

void setCursorShape(uint16_t shape) {
    Pc& m = serviceCall();
    m.memory.setBiosWord(BiosData::cursorShape, shape);
    // The request names no page, so the active one is recorded.
    note(m,
         sim::VideoCall{Service::setCursorShape, m.memory.biosByte(BiosData::activePage), shape});
}

void setCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
    Pc& m = serviceCall();
    uint16_t word = static_cast<uint16_t>((row << 8) | column);
    // The same mask as in cursorWordOf, so readCursor finds what was stored here for any page
    // number. Row 24, column 79 is stored as 0x184F.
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
    // The offset is cut to 16 bits and wraps within the segment: after 0xFFFE comes 0x0000. A
    // count of 0 stores nothing but is still recorded.
    for (uint32_t i = 0; i < wordCount; ++i) {
        m.memory.setWord(linear(segment, static_cast<uint16_t>(offset + 2 * i)), cell);
    }
    note(m, sim::CellFill{segment, offset, wordCount, cell});
}

void copyScreenWords(uint16_t segment, uint16_t toOffset, uint16_t fromOffset, uint16_t wordCount) {
    Pc& m = serviceCall();
    // Word by word from the lowest address, as a forward string move does it.
    for (uint32_t i = 0; i < wordCount; ++i) {
        // With overlapping ranges the direction matters. Moving to a lower offset, as in scrolling
        // up, reads each word before it is overwritten; with toOffset two above fromOffset, the
        // first word is repeated through the whole range.
        uint16_t word = m.memory.word(linear(segment, static_cast<uint16_t>(fromOffset + 2 * i)));
        m.memory.setWord(linear(segment, static_cast<uint16_t>(toOffset + 2 * i)), word);
    }
    note(m, sim::CellCopy{segment, toOffset, fromOffset, wordCount});
}

}  // namespace platform
