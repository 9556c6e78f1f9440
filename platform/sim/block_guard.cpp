// Stores outside the program's memory block. The program's texts live behind its
// image in its own segment, and nothing but the size of the block keeps them from
// running on into memory DOS may give to the next program. The machine cannot see
// each store, so it compares: the bytes of the segment beyond the block are taken
// whenever DOS has them back, and compared when the block changes, a program is
// loaded and the run ends.
#include <algorithm>
#include <cstring>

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
    const uint8_t* segment = pc.memory.at(linear(Layout::programSegment, 0));
    pc.dos.outsideBlock.assign(segment + blockEnd(pc), segment + segmentBytes);
}

void checkOutsideBlock(Pc& pc) {
    const std::vector<uint8_t>& before = pc.dos.outsideBlock;
    const uint8_t* now =
        pc.memory.at(linear(Layout::programSegment, 0)) + segmentBytes - before.size();
    if (before.empty() || std::memcmp(now, before.data(), before.size()) == 0) {
        guardOutsideBlock(pc);
        return;
    }
    size_t first = 0;
    while (now[first] == before[first]) {
        ++first;
    }
    size_t last = before.size() - 1;
    while (now[last] == before[last]) {
        --last;
    }
    note(pc, StrayStore{linear(Layout::programSegment, 0) +
                            static_cast<uint32_t>(segmentBytes - before.size() + first),
                        static_cast<uint32_t>(last - first + 1)});
    guardOutsideBlock(pc);
}

}  // namespace sim::detail
