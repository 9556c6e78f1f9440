// DOS's chain of memory control blocks, walked in one place for every job that
// needs it (/M lists it, the filled run looks for the largest free block).
#pragma once

#include <stdint.h>

namespace capture {

struct ControlBlock {
    uint16_t segment;  // of the control block; the memory starts one paragraph later
    uint8_t kind;      // 'M', or 'Z' for the last block
    uint16_t owner;    // PSP segment, 0 = free
    uint16_t paragraphs;
};

// The first block of the chain; false when DOS's answer does not lead to one.
bool firstControlBlock(ControlBlock& block);
// The block after `block`; false after the last one or where the chain is broken.
bool nextControlBlock(ControlBlock& block);

// The byte at `index` of the owner's name (DOS 4 and later), 0 to 7.
char ownerNameByte(const ControlBlock& block, uint16_t index);

// A paragraph that begins a block: a control block's kind byte sits just below it.
bool startsBlock(uint16_t paragraph);

}  // namespace capture
