#include "runtime/text_arena.h"

#include "runtime/run_state.h"

namespace reradiz {
namespace {

// Each text is followed by a footer word: its length, with the top bit set once
// the text has been released. Texts are stacked; a released text's bytes come
// back when every text above it has been released too.
constexpr uint16_t footerBytes = 2;
// Lengths stop at 32750, below 32768, so this bit is free to serve as the mark.
constexpr uint16_t releasedBit = 0x8000;

struct Arena {
    uint8_t* base;
    uint16_t capacity;
    uint16_t top;  // first free byte
};

Arena arena;

// The footer of the text that ends at `end` is the word just below it, low byte first.
uint16_t readFooter(uint16_t end) {
    auto footer = static_cast<uint16_t>(end - footerBytes);
    return static_cast<uint16_t>(arena.base[footer] | (arena.base[footer + 1] << 8));
}

void writeFooter(uint16_t end, uint16_t word) {
    auto footer = static_cast<uint16_t>(end - footerBytes);
    arena.base[footer] = static_cast<uint8_t>(word);
    arena.base[footer + 1] = static_cast<uint8_t>(word >> 8);
}

uint16_t offsetOf(const char* bytes) {
    return static_cast<uint16_t>(reinterpret_cast<const uint8_t*>(bytes) - arena.base);
}

char* textAt(uint16_t offset) {
    return reinterpret_cast<char*>(arena.base + offset);
}

// The offset is 32 bits wide so that a sum past 65535 fails here instead of wrapping to a small
// value.
void requireRoom(uint32_t endOffset) {
    if (endOffset > arena.capacity) {
        raiseRunError(RunErrorNumber::outOfMemory);
    }
}

// With texts of 3 and 5 bytes, top is 12. Releasing the lower only marks it; releasing the upper
// then takes top to 12 - 2 - 5 = 5, and on to 5 - 2 - 3 = 0.
void popReleasedTexts() {
    while (arena.top >= footerBytes) {
        uint16_t footer = readFooter(arena.top);
        if ((footer & releasedBit) == 0) {
            return;
        }
        arena.top = static_cast<uint16_t>(arena.top - footerBytes - (footer & ~releasedBit));
    }
}

}  // namespace

void openArena(uint8_t* base, uint16_t capacityBytes) {
    arena = Arena{base, capacityBytes, 0};
}

// Capacity stays at or above top, so texts in use remain inside it even when less is offered.
void limitArena(uint16_t capacityBytes) {
    arena.capacity = capacityBytes < arena.top ? arena.top : capacityBytes;
}

uint16_t arenaBytesInUse() {
    return arena.top;
}

Text allocateText(uint16_t length) {
    if (length > maxTextBytes) {
        raiseRunError(RunErrorNumber::textTooLong);
    }
    uint32_t end = uint32_t{arena.top} + length + footerBytes;
    requireRoom(end);
    Text text{textAt(arena.top), length};
    arena.top = static_cast<uint16_t>(end);
    writeFooter(arena.top, length);
    return text;
}

Text beginText() {
    return Text{textAt(arena.top), 0};
}

void appendByte(Text& text, uint8_t byte) {
    if (text.length == maxTextBytes) {
        raiseRunError(RunErrorNumber::textTooLong);
    }
    // Room for this byte and the footer that will close the text.
    requireRoom(uint32_t{offsetOf(text.bytes)} + text.length + 1 + footerBytes);
    text.bytes[text.length++] = static_cast<char>(byte);
}

void finishText(Text& text) {
    // An empty text has had no appendByte check, so its footer's room is tested here.
    requireRoom(uint32_t{offsetOf(text.bytes)} + text.length + footerBytes);
    arena.top = static_cast<uint16_t>(offsetOf(text.bytes) + text.length + footerBytes);
    writeFooter(arena.top, text.length);
}

// Only for the topmost text and a length no greater than its present one: top moves to the new
// end, and room is not checked.
void shortenLastText(Text& text, uint16_t length) {
    text.length = length;
    arena.top = static_cast<uint16_t>(offsetOf(text.bytes) + length + footerBytes);
    writeFooter(arena.top, length);
}

void releaseText(Text text) {
    // The footer is found through the length, so the caller must pass the text as it was last
    // finished or shortened.
    uint16_t end = static_cast<uint16_t>(offsetOf(text.bytes) + text.length + footerBytes);
    writeFooter(end, static_cast<uint16_t>(text.length | releasedBit));
    if (end == arena.top) {
        popReleasedTexts();
    }
}

Text joinTexts(ConstText left, ConstText right) {
    uint32_t length = uint32_t{left.length} + right.length;
    if (length > maxTextBytes) {
        raiseRunError(RunErrorNumber::textTooLong);
    }
    Text joined = allocateText(static_cast<uint16_t>(length));
    for (uint16_t i = 0; i < left.length; ++i) {
        joined.bytes[i] = left.bytes[i];
    }
    for (uint16_t i = 0; i < right.length; ++i) {
        joined.bytes[left.length + i] = right.bytes[i];
    }
    return joined;
}

}  // namespace reradiz
