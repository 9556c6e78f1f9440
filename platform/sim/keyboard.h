// The BIOS's side of the keyboard: its interrupt 09h handler, the shift flags and the
// keystroke buffer in the BIOS data area, and scan codes for typed text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim::detail {

struct Pc;

namespace KeyboardData {
constexpr uint16_t shiftFlags = 0x17;
constexpr uint16_t heldKeys = 0x18;
constexpr uint16_t bufferHead = 0x1A;
constexpr uint16_t bufferTail = 0x1C;
constexpr uint16_t bufferStart = 0x1E;
constexpr uint16_t bufferEnd = 0x3E;  // one past the last slot
constexpr uint16_t breakFlag = 0x71;  // bit 7: Ctrl+Break was pressed
constexpr uint16_t bufferStartPointer = 0x80;
constexpr uint16_t bufferEndPointer = 0x82;
constexpr uint16_t prefixFlags = 0x96;
}  // namespace KeyboardData

// Ctrl down, Break (Scroll Lock's key) down and up, Ctrl up.
constexpr uint8_t ctrlBreakScanCodes[] = {0x1D, 0x46, 0xC6, 0x9D};

struct KeyboardState {
    uint8_t dataPort = 0;  // port 60h
    int pauseCodesToSkip = 0;
};

void initKeyboard(Pc& pc);
void biosKeyboardInterrupt(Pc& pc);
bool keystrokeAvailable(const Pc& pc);
uint16_t peekKeystroke(const Pc& pc);
uint16_t takeKeystroke(Pc& pc);
std::vector<uint16_t> waitingKeystrokes(const Pc& pc);

// Make and break codes of a US keyboard for typing the text, Shift around capitals.
std::vector<uint8_t> scanCodesForText(const std::string& text);

}  // namespace sim::detail
