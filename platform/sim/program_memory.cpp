// The program's own memory and the BIOS data area as the program reaches them.
#include "platform/services.h"
#include "platform/sim/clock.h"
#include "platform/sim/pc.h"

namespace platform {

using namespace sim::detail;

uint16_t environmentSegment() {
    Pc& m = serviceCall();
    return m.memory.word(linear(Layout::programSegment, hardware::Psp::environmentSegment));
}

FarPointer farAddress(const void* object) {
    Pc& m = serviceCall();
    return m.memory.farAddressOf(object);
}

uint8_t readFarByte(FarPointer address) {
    Pc& m = serviceCall();
    return m.memory.readFar(address);
}

uint16_t loadedBlockParagraphs() {
    // The word read here is a segment, the end of the memory block, so taking away the program's
    // own segment leaves the block's size in paragraphs. The count starts at the PSP, which lies
    // at programSegment: with a top 0x2000 segments above it, the result is 0x2000.
    Pc& m = serviceCall();
    uint16_t top = m.memory.word(linear(Layout::programSegment, hardware::Psp::memoryTop));
    return static_cast<uint16_t>(top - Layout::programSegment);
}

uint16_t imageParagraphs() {
    // Called for its effect alone; the result below is a constant.
    serviceCall();
    return sim::simulatedImageParagraphs;
}

uint8_t* spareMemory() {
    Pc& m = serviceCall();
    return m.memory.spare();
}

uint8_t readBiosByte(uint16_t offset) {
    Pc& m = serviceCall();
    return m.memory.biosByte(offset);
}

void writeBiosWord(uint16_t offset, uint16_t value) {
    Pc& m = serviceCall();
    m.memory.setBiosWord(offset, value);
    note(m, sim::BiosWordWrite{offset, value});
}

// Uses pc() where the other functions here use serviceCall().
uint16_t readTickCounter() {
    return readTickWord(pc());
}

}  // namespace platform
