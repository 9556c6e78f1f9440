// Taking over the interrupt vectors at start and giving them back.
#pragma once

#include <stdint.h>

namespace reradiz {

void installHooks();
void removeHooks();
// Around an outside program: every hook but the critical-error and Ctrl+C handlers
// goes back to the handler it replaced, so keys (Ctrl+Break too) belong to that
// program. The Ctrl+C handler goes back only for the load itself.
void handBackHooksForCommand();
void retakeHooksAfterCommand();
void handCtrlCToCommand();
void retakeCtrlCAfterCommand();

// The coprocessor control word found at start, or 0 without a coprocessor.
uint16_t startControlWord();

// Ctrl+Break: scan code 46h (Break or Scroll Lock) with Ctrl held and neither
// Shift nor Alt, unless the code before it was the F0h prefix.
bool isCtrlBreak(uint8_t scanCode, uint8_t previousScanCode, uint8_t shiftFlags);

}  // namespace reradiz
