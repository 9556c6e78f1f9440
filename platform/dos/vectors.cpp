// The interrupt vector table at 0000:0000. An entry is read and written with
// interrupts disabled (machine.S), so no interrupt can find it half written.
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
namespace HookedVector = hardware::Vector;
}  // namespace

FarPointer getVector(uint8_t vector) {
    const uint32_t entry = dosGetVector(vector);
    return FarPointer{static_cast<uint16_t>(entry), static_cast<uint16_t>(entry >> 16)};
}

void setVector(uint8_t vector, FarPointer handler) {
    dosSetVector(vector, handler.offset, handler.segment);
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
