/*
 * Keeps the simulated address space as one byte array and reads words and interrupt vectors from
 * it low byte first. Pointers into the program's segment become far addresses by subtraction;
 * other host objects get numbered slots inside the program's image. Two maps record those slots,
 * one for each direction, so readFar can undo what farAddressOf gave out.
 */
#include "platform/sim/memory.h"

#include <stdexcept>

#include "platform/sim/machine.h"

namespace sim::detail {
namespace {

// 0x02EB paragraphs are 0x2EB0 bytes; the spare memory fills the rest of the 64 KiB segment,
// 0xD150 bytes.
constexpr uint32_t spareOffset = static_cast<uint32_t>(simulatedImageParagraphs) * 16;
constexpr uint32_t segmentBytes = 0x10000;

}  // namespace

Memory::Memory() : bytes_(Layout::addressSpaceBytes, 0) {}

uint16_t Memory::word(uint32_t address) const {
    // Both addresses are masked in byte(), so a word at 0xFFFFF takes its high byte from address
    // 0.
    return static_cast<uint16_t>(byte(address) | (byte(address + 1) << 8));
}

void Memory::setWord(uint32_t address, uint16_t value) {
    setByte(address, static_cast<uint8_t>(value));
    setByte(address + 1, static_cast<uint8_t>(value >> 8));
}

platform::FarPointer Memory::vector(uint8_t number) const {
    // Four bytes per entry, offset before segment: vector 23h has its offset at 0x8C and its
    // segment at 0x8E.
    uint32_t entry = static_cast<uint32_t>(number) * 4;
    return platform::FarPointer{word(entry), word(entry + 2)};
}

void Memory::setVector(uint8_t number, platform::FarPointer handler) {
    uint32_t entry = static_cast<uint32_t>(number) * 4;
    setWord(entry, handler.offset);
    setWord(entry + 2, handler.segment);
}

uint8_t* Memory::spare() {
    return bytes_.data() + linear(Layout::programSegment, 0) + spareOffset;
}

uint32_t Memory::spareBytes() const {
    return segmentBytes - spareOffset;
}

platform::FarPointer Memory::farAddressOf(const void* object) {
    const uint8_t* p = static_cast<const uint8_t*>(object);
    const uint8_t* segmentStart = bytes_.data() + linear(Layout::programSegment, 0);
    if (p >= segmentStart && p < segmentStart + segmentBytes) {
        return platform::FarPointer{static_cast<uint16_t>(p - segmentStart),
                                    Layout::programSegment};
    }
    auto known = objectOffsets_.find(object);
    if (known != objectOffsets_.end()) {
        return platform::FarPointer{known->second, Layout::programSegment};
    }
    uint32_t offset = Layout::objectSlotsOffset +
                      static_cast<uint32_t>(objectOffsets_.size()) * Layout::objectSlotBytes;
    // Slots must end before the spare memory. From 0x0500 in steps of 0x0100, 41 fit; the last
    // starts at 0x2D00.
    if (offset + Layout::objectSlotBytes > spareOffset) {
        throw std::length_error("simulated PC: more distinct far addresses than the image holds");
    }
    // Both maps change together. Slots are not given back, so the map's size also numbers the next
    // one.
    objectOffsets_[object] = static_cast<uint16_t>(offset);
    objectsAtOffset_[static_cast<uint16_t>(offset)] = p;
    return platform::FarPointer{static_cast<uint16_t>(offset), Layout::programSegment};
}

uint8_t Memory::readFar(platform::FarPointer address) const {
    if (address.segment == Layout::programSegment && address.offset >= Layout::objectSlotsOffset &&
        address.offset < spareOffset) {
        // Rounds down to the slot's start: offset 0x0734 gives slot 0x0700 and reads byte 0x34 of
        // its object. A slot not yet given out falls through to simulated memory.
        uint16_t slot =
            static_cast<uint16_t>(address.offset - (address.offset - Layout::objectSlotsOffset) %
                                                       Layout::objectSlotBytes);
        auto object = objectsAtOffset_.find(slot);
        if (object != objectsAtOffset_.end()) {
            return object->second[address.offset - slot];
        }
    }
    return byte(linear(address.segment, address.offset));
}

}  // namespace sim::detail
