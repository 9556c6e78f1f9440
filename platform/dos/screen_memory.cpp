// Text screen memory, reached through a segment override: one store per cell, as
// the display adapter sees it.
#include "platform/dos/real_mode.h"
#include "platform/services.h"

namespace platform {

void storeScreenWord(uint16_t segment, uint16_t offset, uint16_t cell) {
    dos::pokeWord(segment, offset, cell);
}

void fillScreenWords(uint16_t segment, uint16_t offset, uint16_t wordCount, uint16_t cell) {
    // Compiled code relies on ES being our segment, so it is put back at once.
    uint32_t di = offset;
    uint32_t cx = wordCount;
    asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep stosw\n\tpopw %%es"
                 : "+D"(di), "+c"(cx)
                 : "a"(cell), "r"(segment)
                 : "memory");
}

void copyScreenWords(uint16_t segment, uint16_t toOffset, uint16_t fromOffset, uint16_t wordCount) {
    // Upwards (the direction flag is clear in compiled code), with both DS and ES on
    // the screen segment for the length of the copy.
    uint32_t si = fromOffset;
    uint32_t di = toOffset;
    uint32_t cx = wordCount;
    asm volatile(
        "pushw %%ds\n\tpushw %%es\n\tmovw %w3, %%es\n\tmovw %w3, %%ds\n\t"
        "rep movsw\n\tpopw %%es\n\tpopw %%ds"
        : "+S"(si), "+D"(di), "+c"(cx)
        : "r"(segment)
        : "memory");
}

}  // namespace platform
