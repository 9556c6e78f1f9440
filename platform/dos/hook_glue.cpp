// What the assembly files call: the program's entry, and the core's hook decisions
// turned into the plain values the interrupt stubs act on. Plain names, so that
// the assembly can name them.
#include "platform/hooks.h"

// Entered from startup.S once its checks have passed.
extern "C" [[noreturn]] void dosRunCheckedProgram(uint8_t dosMajor, uint16_t blockParagraphs) {
    reradiz::runCheckedProgram(dosMajor, blockParagraphs);
}

// 1 when the keystroke has been taken and the stub is to return; 0 when the stub is
// to chain to the handler it replaced.
extern "C" uint8_t dosKeyboardHook() {
    return reradiz::keyboardHook() == reradiz::KeyboardOutcome::Consumed;
}

extern "C" uint8_t dosCriticalErrorHook(uint16_t errorWord) {
    return reradiz::criticalErrorHook(errorWord);
}

extern "C" void dosNumericExceptionHook() {
    reradiz::numericExceptionHook();
}
