#include "tests/dosbox/capture/memory_blocks.h"

#include "platform/dos_functions.h"
#include "platform/hardware.h"
#include "tests/dosbox/capture/real_mode.h"

namespace capture {

using capture::dos::peekByte;
using capture::dos::peekWord;

namespace {

// A memory control block: its kind, owner and size, then the owner's name.
namespace Field {
constexpr uint16_t kind = 0;
constexpr uint16_t owner = 1;
constexpr uint16_t paragraphs = 3;
constexpr uint16_t name = 8;
}  // namespace Field

constexpr uint8_t middleBlock = 'M';
constexpr uint8_t lastBlock = 'Z';

bool read(uint16_t segment, ControlBlock& block) {
    const uint8_t kind = peekByte(segment, Field::kind);
    if (kind != middleBlock && kind != lastBlock)
        return false;
    block = ControlBlock{segment, kind, peekWord(segment, Field::owner),
                         peekWord(segment, Field::paragraphs)};
    return true;
}

}  // namespace

// DOS's list of lists: ES:BX points into it; the word before it is the segment of
// the first memory control block.
bool firstControlBlock(ControlBlock& block) {
    const uint32_t list = captureListOfLists();
    const uint16_t listSegment = static_cast<uint16_t>(list >> 16);
    const uint16_t listOffset = static_cast<uint16_t>(list);
    return read(peekWord(listSegment, static_cast<uint16_t>(listOffset - 2)), block);
}

bool nextControlBlock(ControlBlock& block) {
    if (block.kind == lastBlock)
        return false;
    return read(static_cast<uint16_t>(block.segment + block.paragraphs + 1), block);
}

char ownerNameByte(const ControlBlock& block, uint16_t index) {
    return static_cast<char>(peekByte(block.segment, static_cast<uint16_t>(Field::name + index)));
}

bool startsBlock(uint16_t paragraph) {
    const uint8_t kind = peekByte(static_cast<uint16_t>(paragraph - 1), Field::kind);
    return kind == middleBlock || kind == lastBlock;
}

}  // namespace capture
