// What the entry stubs of interrupt_stubs.S call: the core's hook decisions, turned
// into the plain values the stubs act on.
#include "platform/hardware.h"
#include "platform/hooks.h"

// Far address to chain to (segment in the high word), or 0 when the keystroke has
// been taken and the stub is to return.
extern "C" uint32_t dosKeyboardHook() {
    if (reradiz::keyboardHook() == reradiz::KeyboardOutcome::Consumed)
        return 0;
    const platform::FarPointer chain = reradiz::savedVector(hardware::Vector::keyboard);
    return static_cast<uint32_t>(chain.segment) << 16 | chain.offset;
}

extern "C" uint8_t dosCriticalErrorHook(uint32_t errorWord) {
    return reradiz::criticalErrorHook(static_cast<uint16_t>(errorWord));
}

extern "C" void dosNumericExceptionHook() {
    reradiz::numericExceptionHook();
}
