// The BIOS data area at segment 40h.
#include "platform/dos/real_mode.h"
#include "platform/hardware.h"
#include "platform/services.h"

namespace platform {

uint8_t readBiosByte(uint16_t offset) {
    return dosPeekByte(dos::biosDataSegment, offset);
}

void writeBiosWord(uint16_t offset, uint16_t value) {
    dosPokeWord(dos::biosDataSegment, offset, value);
}

uint16_t readTickCounter() {
    return dosPeekWord(dos::biosDataSegment, hardware::BiosData::tickCounter);
}

}  // namespace platform
