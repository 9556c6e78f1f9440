// What the entry stubs of interrupt_stubs.S call: the core's hook decisions, turned
// into the plain values the stubs act on.
#include "platform/hooks.h"

// 1 when the keystroke has been taken and the stub is to return; 0 when the stub is
// to chain to the handler it replaced.
extern "C" uint8_t dosKeyboardHook() {
    return reradiz::keyboardHook() == reradiz::KeyboardOutcome::Consumed;
}

extern "C" uint8_t dosCriticalErrorHook(uint32_t errorWord) {
    return reradiz::criticalErrorHook(static_cast<uint16_t>(errorWord));
}

extern "C" void dosNumericExceptionHook() {
    reradiz::numericExceptionHook();
}
