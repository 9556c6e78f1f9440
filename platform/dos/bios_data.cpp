// The BIOS data area at segment 40h.
#include "platform/dos/real_mode.h"
#include "platform/services.h"

namespace platform {

namespace {
constexpr uint16_t tickCounterOffset = 0x6C;  // low word of the ticks since midnight
}

uint8_t readBiosByte(uint16_t offset) {
    return dos::peekByte(dos::biosDataSegment, offset);
}

uint16_t readBiosWord(uint16_t offset) {
    return dos::peekWord(dos::biosDataSegment, offset);
}

void writeBiosWord(uint16_t offset, uint16_t value) {
    dos::pokeWord(dos::biosDataSegment, offset, value);
}

uint16_t readTickCounter() {
    return readBiosWord(tickCounterOffset);
}

}  // namespace platform
