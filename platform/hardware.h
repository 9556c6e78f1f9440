// Numbers of the PC's BIOS data area, ports and screen memory that the program
// relies on. Shared by the core and every machine.
#pragma once

#include <stdint.h>

namespace hardware {

namespace BiosData {
constexpr uint16_t segment = 0x40;
constexpr uint16_t shiftFlags = 0x17;   // keyboard shift state byte
constexpr uint16_t cursorWords = 0x50;  // one word per page: column low, row high
constexpr uint16_t tickCounter = 0x6C;  // low word of the ticks since midnight
}  // namespace BiosData

namespace ShiftFlag {
constexpr uint8_t rightShift = 0x01;
constexpr uint8_t leftShift = 0x02;
constexpr uint8_t ctrl = 0x04;
constexpr uint8_t alt = 0x08;
}  // namespace ShiftFlag

namespace Port {
constexpr uint16_t interruptController = 0x20;  // command port of the master 8259
constexpr uint16_t timerChannel0 = 0x40;
constexpr uint16_t timerCommand = 0x43;
constexpr uint16_t keyboardData = 0x60;
constexpr uint16_t systemControl = 0x61;  // speaker gate and data, keyboard acknowledge
}  // namespace Port

constexpr uint8_t endOfInterrupt = 0x20;
constexpr uint8_t keyboardAcknowledgeBit = 0x80;  // pulsed high on port 61h
constexpr uint8_t speakerBits = 0x03;             // timer 2 gate and speaker data

// Channel 0, low byte then high byte, mode 3 (square wave), binary count.
constexpr uint8_t timerChannel0Mode3 = 0x36;

namespace ScreenSegment {
constexpr uint16_t colour = 0xB800;
constexpr uint16_t monochrome = 0xB000;
}  // namespace ScreenSegment

constexpr uint16_t cursorOffBit = 0x2000;  // bit 13 of the cursor shape hides the cursor

// The timer's input clock and its slowest rate: a divisor of 65536 gives
// 1193180 / 65536 = 18.2065 ticks a second.
constexpr uint32_t timerInputHz = 1193180;
constexpr uint32_t ticksPerSecondDivisor = 65536;

}  // namespace hardware
