// Stores outside the program's memory block. The program's texts live behind its
// image in its own segment, and nothing but the size of the block keeps them from
// running on into memory DOS may give to the next program. The machine cannot see
// each store, so it compares: the bytes of the segment beyond the block are taken
// whenever DOS has them back, and compared when the block changes, a program is
// loaded and the run ends.
#include <algorithm>

#include "platform/sim/dos.h"
#include "platform/sim/pc.h"

namespace sim::detail {
namespace {

constexpr uint32_t segmentBytes = 0x10000;

uint32_t blockEnd(const Pc& pc) {
    return std::min<uint32_t>(uint32_t{pc.dos.blockParagraphs} * hardware::paragraphBytes,
                              segmentBytes);
}

}  // namespace

void guardOutsideBlock(Pc& pc) {
    uint32_t base = linear(Layout::programSegment, 0);
    pc.dos.outsideBlock.clear();
    for (uint32_t offset = blockEnd(pc); offset < segmentBytes; ++offset) {
        pc.dos.outsideBlock.push_back(pc.memory.byte(base + offset));
    }
}

void checkOutsideBlock(Pc& pc) {
    uint32_t base = linear(Layout::programSegment, 0);
    uint32_t first = segmentBytes - static_cast<uint32_t>(pc.dos.outsideBlock.size());
    uint32_t firstChanged = 0;
    uint32_t lastChanged = 0;
    bool changed = false;
    for (uint32_t i = 0; i < pc.dos.outsideBlock.size(); ++i) {
        if (pc.memory.byte(base + first + i) != pc.dos.outsideBlock[i]) {
            if (!changed) {
                firstChanged = first + i;
            }
            changed = true;
            lastChanged = first + i;
        }
    }
    if (changed) {
        note(pc, StrayStore{base + firstChanged, lastChanged - firstChanged + 1});
    }
    guardOutsideBlock(pc);
}

}  // namespace sim::detail
