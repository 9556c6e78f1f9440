// Text screen memory, reached through a segment override: one store per cell, as
// the display adapter sees it.
#include "platform/dos/real_mode.h"
#include "platform/services.h"

namespace platform {

void storeScreenWord(uint16_t segment, uint16_t offset, uint16_t cell) {
    dosPokeWord(segment, offset, cell);
}

void fillScreenWords(uint16_t segment, uint16_t offset, uint16_t wordCount, uint16_t cell) {
    dosFillWords(segment, offset, wordCount, cell);
}

void copyScreenWords(uint16_t segment, uint16_t toOffset, uint16_t fromOffset, uint16_t wordCount) {
    dosCopyWords(segment, toOffset, fromOffset, wordCount);
}

}  // namespace platform
