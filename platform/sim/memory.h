// The real-mode address space of the simulated PC, and the far addresses the
// program's own objects (host memory) are given.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/hardware.h"
#include "platform/services.h"

namespace sim::detail {

namespace BiosData = hardware::BiosData;

// Where things live in the 1 MiB.
namespace Layout {
constexpr uint32_t addressSpaceBytes = 0x100000;
constexpr uint16_t dosSegment = 0x0070;           // DOS's own interrupt handlers
constexpr uint16_t environmentSegment = 0x0E00;   // the program's environment copy
constexpr uint16_t environmentMaxBytes = 0x1FF0;  // up to the program's arena header
constexpr uint16_t programSegment = 0x1000;       // the PSP; CS = DS = SS
constexpr uint16_t biosSegment = 0xF000;
constexpr uint16_t hookEntriesOffset = 0x0100;  // 4 bytes of stub per vector
constexpr uint16_t objectSlotsOffset = 0x0500;  // far addresses of host objects
constexpr uint16_t objectSlotBytes = 0x0100;
}  // namespace Layout

constexpr uint32_t linear(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & (Layout::addressSpaceBytes - 1);
}

class Memory {
  public:
    Memory();

    uint8_t byte(uint32_t address) const { return bytes_[address & mask]; }
    // The bytes from `address` on, for a block compare that stays inside the 1 MiB.
    const uint8_t* at(uint32_t address) const { return bytes_.data() + (address & mask); }
    void setByte(uint32_t address, uint8_t value) { bytes_[address & mask] = value; }
    uint16_t word(uint32_t address) const;
    void setWord(uint32_t address, uint16_t value);

    uint8_t biosByte(uint16_t offset) const { return byte(linear(BiosData::segment, offset)); }
    uint16_t biosWord(uint16_t offset) const { return word(linear(BiosData::segment, offset)); }
    void setBiosByte(uint16_t offset, uint8_t value) {
        setByte(linear(BiosData::segment, offset), value);
    }
    void setBiosWord(uint16_t offset, uint16_t value) {
        setWord(linear(BiosData::segment, offset), value);
    }

    platform::FarPointer vector(uint8_t number) const;
    void setVector(uint8_t number, platform::FarPointer handler);

    // A host object of the program's gets a far address in the program's segment,
    // the same one each time it is asked; spare memory gets its true place.
    platform::FarPointer farAddressOf(const void* object);
    // Reads through a far address, following it back into host memory where it
    // names one of the program's objects.
    uint8_t readFar(platform::FarPointer address) const;

    uint8_t* spare();
    uint32_t spareBytes() const;

  private:
    static constexpr uint32_t mask = Layout::addressSpaceBytes - 1;
    std::vector<uint8_t> bytes_;
    std::map<const void*, uint16_t> objectOffsets_;
    std::map<uint16_t, const uint8_t*> objectsAtOffset_;
};

}  // namespace sim::detail
