// The numeric coprocessor. Whether one is there is found once, the first time it
// is asked, in a way that leaves the control word it had as it was.
#include "platform/services.h"

namespace platform {

namespace {
enum class Presence : uint8_t { Unknown, Absent, Present };
Presence presence = Presence::Unknown;  // zeroed at start: Unknown

// After FNINIT a coprocessor has a clear status word and masks every exception
// (low six bits of the control word set, bit 12 clear); without one, the stores
// leave the memory words as they were.
constexpr uint16_t notStored = 0x5A5A;
constexpr uint16_t initialControlMask = 0x103F;
constexpr uint16_t initialControlBits = 0x003F;
constexpr uint16_t statusFlagBits = 0x00FF;  // exception flags, and the summary bits

void detect() {
    uint16_t controlFound = 0;
    uint16_t status = notStored;
    uint16_t control = notStored;
    asm volatile("fnstcw %0" : "+m"(controlFound));
    asm volatile("fninit\n\tfnstsw %0" : "+m"(status));
    asm volatile("fnstcw %0" : "+m"(control));
    const bool found =
        (status & statusFlagBits) == 0 && (control & initialControlMask) == initialControlBits;
    presence = found ? Presence::Present : Presence::Absent;
    if (found)
        asm volatile("fldcw %0" : : "m"(controlFound));
}
}  // namespace

bool coprocessorPresent() {
    if (presence == Presence::Unknown)
        detect();
    return presence == Presence::Present;
}

uint16_t readCoprocessorControlWord() {
    uint16_t control = 0;
    if (coprocessorPresent())
        asm volatile("fnstcw %0" : "+m"(control));
    return control;
}

void initCoprocessor(uint16_t controlWord) {
    if (!coprocessorPresent())
        return;
    asm volatile("fninit\n\tfldcw %0" : : "m"(controlWord));
}

}  // namespace platform
