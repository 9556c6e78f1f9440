// The numeric coprocessor. Whether one is there is found once, the first time it
// is asked, in a way that leaves the control word it had as it was.
#include "platform/dos/real_mode.h"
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
    const uint16_t controlFound = dosStoreControlWord(0);
    const uint16_t status = dosInitAndStoreStatus(notStored);
    const uint16_t control = dosStoreControlWord(notStored);
    const bool found =
        (status & statusFlagBits) == 0 && (control & initialControlMask) == initialControlBits;
    presence = found ? Presence::Present : Presence::Absent;
    if (found)
        dosLoadControlWord(controlFound);
}
}  // namespace

bool coprocessorPresent() {
    if (presence == Presence::Unknown)
        detect();
    return presence == Presence::Present;
}

uint16_t readCoprocessorControlWord() {
    if (!coprocessorPresent())
        return 0;
    return dosStoreControlWord(0);
}

void initCoprocessor(uint16_t controlWord) {
    if (!coprocessorPresent())
        return;
    dosInitWithControlWord(controlWord);
}

}  // namespace platform
