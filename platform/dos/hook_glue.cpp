// What the assembly files call: the program's entry, and the core's hook decisions
// turned into the plain values the interrupt stubs act on. Plain names, so that
// the assembly can name them.
#include "platform/hardware.h"
#include "platform/hooks.h"

// Entered from startup.S once its checks have passed.
extern "C" [[noreturn]] void dosRunCheckedProgram(uint8_t dosMajor, uint16_t blockParagraphs) {
    reradiz::runCheckedProgram(dosMajor, blockParagraphs);
}

// Far address to chain to (segment in the high word), or 0 when the keystroke has
// been taken and the stub is to return.
extern "C" uint32_t dosKeyboardHook() {
    if (reradiz::keyboardHook() == reradiz::KeyboardOutcome::Consumed)
        return 0;
    const platform::FarPointer chain = reradiz::savedVector(hardware::Vector::keyboard);
    return static_cast<uint32_t>(chain.segment) << 16 | chain.offset;
}

extern "C" uint8_t dosCriticalErrorHook(uint16_t errorWord) {
    return reradiz::criticalErrorHook(errorWord);
}

extern "C" void dosNumericExceptionHook() {
    reradiz::numericExceptionHook();
}
