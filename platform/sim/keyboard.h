// The BIOS's side of the keyboard: its interrupt 09h handler, the shift flags and the
// keystroke buffer in the BIOS data area, and scan codes for typed text.
//
// The program reads the keyboard in two ways only: its own interrupt 09h hook reads
// port 60h to catch Ctrl+Break, and the closing screen asks whether any keystroke is
// waiting and takes it. So this BIOS knows the keys a test types: the main block of
// a US keyboard with Shift, Ctrl and Alt, Enter, the function keys F1 to F10 (each
// gives its scan code and no character, whatever the shift state), Scroll Lock, and
// Ctrl+Break. The keypad, Num Lock, Caps Lock, Insert and the E0h/E1h prefixes of
// the extended keys give no keystroke here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sim/memory.h"

namespace sim::detail {

struct Pc;

namespace Scan {
constexpr uint8_t enter = 0x1C;
constexpr uint8_t ctrl = 0x1D;
constexpr uint8_t leftShift = 0x2A;
constexpr uint8_t rightShift = 0x36;
constexpr uint8_t keypadStar = 0x37;  // the keypad's: text types the main block's '*'
constexpr uint8_t alt = 0x38;
constexpr uint8_t firstFunctionKey = 0x3B;  // F1
constexpr uint8_t lastFunctionKey = 0x44;   // F10
constexpr uint8_t scrollLock = 0x46;        // Break with Ctrl
constexpr uint8_t releaseBit = 0x80;        // set in the code sent when a key comes up
}  // namespace Scan

// Ctrl down, Break down and up, Ctrl up.
constexpr uint8_t ctrlBreakScanCodes[] = {Scan::ctrl, Scan::scrollLock,
                                          Scan::scrollLock | Scan::releaseBit,
                                          Scan::ctrl | Scan::releaseBit};

struct KeyboardState {
    uint8_t dataPort = 0;  // port 60h
};

// The keystroke buffer, as the BIOS keeps it in its data area.
void initKeystrokeBuffer(Memory& memory);
bool keystrokeAvailable(const Memory& memory);
uint16_t peekKeystroke(const Memory& memory);
uint16_t takeKeystroke(Memory& memory);
std::vector<uint16_t> waitingKeystrokes(const Memory& memory);

// The BIOS's interrupt 09h handler for the scan code at port 60h.
void biosKeyboardInterrupt(Pc& pc);

// Make and break codes of a US keyboard for typing the text, Shift around capitals.
std::vector<uint8_t> scanCodesForText(const std::string& text);

}  // namespace sim::detail
