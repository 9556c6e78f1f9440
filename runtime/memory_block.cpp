#include "runtime/memory_block.h"

#include "platform/hardware.h"
#include "platform/services.h"
#include "runtime/text_arena.h"

namespace reradiz {
namespace {

constexpr uint16_t allParagraphs = 0xFFFF;
constexpr uint16_t tinyModelParagraphs = 0x1000;  // one 64 KiB segment holds everything

uint16_t paragraphsFor(uint16_t bytes) {
    return static_cast<uint16_t>((bytes + hardware::paragraphBytes - 1u) /
                                 hardware::paragraphBytes);
}

}  // namespace

uint16_t growMemoryBlock(uint16_t heldParagraphs) {
    platform::DosReply reply = platform::resizeMemory(allParagraphs);
    if (!reply.failed) {
        return allParagraphs;
    }
    uint16_t largest = reply.value;
    if (platform::resizeMemory(largest).failed) {
        return heldParagraphs;
    }
    return largest;
}

uint16_t arenaCapacityFor(uint16_t blockParagraphs) {
    uint16_t usable = blockParagraphs < tinyModelParagraphs ? blockParagraphs : tinyModelParagraphs;
    uint16_t image = platform::imageParagraphs();
    return usable <= image ? 0 : static_cast<uint16_t>((usable - image) * hardware::paragraphBytes);
}

void openArenaInBlock(uint16_t blockParagraphs) {
    openArena(platform::spareMemory(), arenaCapacityFor(blockParagraphs));
}

uint16_t shrinkBlockForCommand() {
    // Whatever DOS answers, the block holds at least what is in use, and that is
    // all the arena may count on should the grow-back be refused.
    uint16_t inUse =
        static_cast<uint16_t>(platform::imageParagraphs() + paragraphsFor(arenaBytesInUse()));
    platform::resizeMemory(inUse);
    return inUse;
}

void growBlockAfterCommand(uint16_t heldParagraphs) {
    limitArena(arenaCapacityFor(growMemoryBlock(heldParagraphs)));
}

}  // namespace reradiz
