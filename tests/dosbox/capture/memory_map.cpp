// CAPTURE /M: the memory arena as it stands while CAPTURE.EXE runs as a command,
// with the chain of parents above it.
#include "platform/hardware.h"
#include "tests/dosbox/capture/capture.h"
#include "tests/dosbox/capture/memory_blocks.h"
#include "tests/dosbox/capture/real_mode.h"

namespace capture {

namespace {
// Follows the parents up from its own PSP, then walks the control block chain, and copies both
// into static records that go out as one file.
MemoryHeader memoryHeader;
MemoryBlock blocks[maxBlocks];
}  // namespace

uint8_t captureMemory(const char* outName) {
    using capture::dos::ourSegment;
    memoryHeader.magic = memoryMagic;
    memoryHeader.ownPsp = ourSegment();
    uint16_t psp = ourSegment();
    for (uint16_t i = 0; i < parentDepth; ++i) {
        // A PSP that names itself as its parent fills the remaining entries with its own segment.
        psp = capture::dos::peekWord(psp, hardware::Psp::parentSegment);
        memoryHeader.parents[i] = psp;
    }
    uint16_t count = 0;
    ControlBlock block{};
    // A chain longer than maxBlocks is cut there, and one that breaks early keeps the blocks read
    // so far.
    for (bool found = firstControlBlock(block); found && count < maxBlocks;
         found = nextControlBlock(block)) {
        MemoryBlock& b = blocks[count++];
        b.segment = block.segment;
        b.owner = block.owner;
        b.paragraphs = block.paragraphs;
        for (uint16_t i = 0; i < 8; ++i)
            b.name[i] = ownerNameByte(block, i);
    }
    memoryHeader.blockCount = count;
    memoryHeader.ticks = readTicks();
    // Only the used records are written: 3 blocks add 42 bytes to the 20-byte header.
    if (!writeFile(outName, &memoryHeader, sizeof memoryHeader, blocks,
                   static_cast<uint16_t>(count * sizeof(MemoryBlock)))) {
        return 3;
    }
    return 0;
}

}  // namespace capture
