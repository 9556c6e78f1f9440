// The interrupt vector table at 0000:0000, read and written in place. An entry is
// changed with interrupts disabled, so no interrupt can find it half written.
#include "platform/dos/real_mode.h"
#include "platform/hardware.h"
#include "platform/hooks.h"
#include "platform/services.h"

// The entry stubs in interrupt_stubs.S.
extern "C" char keyboardEntry[];
extern "C" char criticalErrorEntry[];
extern "C" char numericExceptionEntry[];
extern "C" char emulatorEntry[];
// Where the keyboard stub chains to.
extern "C" platform::FarPointer keyboardChain;

namespace platform {

namespace {
constexpr uint16_t entryBytes = 4;

uint16_t entryOffset(uint8_t vector) {
    return static_cast<uint16_t>(vector * entryBytes);
}

// Interrupts stay as the caller had them once the entry is written.
uint32_t holdInterrupts() {
    uint32_t flags;
    asm volatile("pushfl\n\tpopl %0\n\tcli" : "=r"(flags) : : "memory");
    return flags;
}

void releaseInterrupts(uint32_t flags) {
    asm volatile("pushl %0\n\tpopfl" : : "r"(flags) : "memory", "cc");
}

namespace HookedVector = hardware::Vector;
}  // namespace

FarPointer getVector(uint8_t vector) {
    const uint16_t at = entryOffset(vector);
    const uint32_t flags = holdInterrupts();
    const FarPointer entry{dos::peekWord(dos::vectorTableSegment, at),
                           dos::peekWord(dos::vectorTableSegment, static_cast<uint16_t>(at + 2))};
    releaseInterrupts(flags);
    return entry;
}

void setVector(uint8_t vector, FarPointer handler) {
    const uint16_t at = entryOffset(vector);
    const uint32_t flags = holdInterrupts();
    dos::pokeWord(dos::vectorTableSegment, at, handler.offset);
    dos::pokeWord(dos::vectorTableSegment, static_cast<uint16_t>(at + 2), handler.segment);
    releaseInterrupts(flags);
}

FarPointer hookEntry(uint8_t vector) {
    const char* entry = emulatorEntry;
    switch (vector) {
        case HookedVector::keyboard:
            // Set before the stub is in place, so that it can chain from its first
            // keystroke on, even one that comes while another stub runs.
            keyboardChain = reradiz::savedVector(vector);
            entry = keyboardEntry;
            break;
        case HookedVector::criticalError:
            entry = criticalErrorEntry;
            break;
        case HookedVector::divideError:
        case HookedVector::nonMaskable:
        case HookedVector::overflow:
            entry = numericExceptionEntry;
            break;
        default:
            break;  // Ctrl+C (23h) and the emulator vectors: the stub only returns
    }
    return farAddress(entry);
}

}  // namespace platform
