// Numbers of the PC that the program and every machine it runs on rely on: the BIOS
// data area, the interrupt vectors, the ports, the program segment prefix and
// screen memory. Each is named once here; the core, the simulated PC, the DOS
// platform and the test programs all use these names.
#pragma once

#include <stdint.h>

namespace hardware {

// The bytes of DOS text that end a line or a word, or stand for a control code, in a
// file, a command tail or what the teletype writes.
namespace Byte {
constexpr uint8_t bell = 7;
constexpr uint8_t backspace = 8;
constexpr uint8_t tab = 9;
constexpr uint8_t lineFeed = 10;
constexpr uint8_t carriageReturn = 13;
constexpr uint8_t endOfData = 26;  // Ctrl+Z, as editors write it after the last line
constexpr uint8_t blank = ' ';
}  // namespace Byte

namespace BiosData {
constexpr uint16_t segment = 0x40;
constexpr uint16_t shiftFlags = 0x17;         // keyboard shift state byte
constexpr uint16_t heldKeys = 0x18;           // second shift byte: keys held down
constexpr uint16_t keyboardHead = 0x1A;       // next keystroke to read
constexpr uint16_t keyboardTail = 0x1C;       // where the next keystroke goes
constexpr uint16_t keyboardBuffer = 0x1E;     // 16 keystroke words
constexpr uint16_t keyboardBufferEnd = 0x3E;  // one past the last slot
constexpr uint16_t videoMode = 0x49;
constexpr uint16_t columns = 0x4A;
constexpr uint16_t pageBytes = 0x4C;
constexpr uint16_t pageStart = 0x4E;    // bytes from the screen segment to the active page
constexpr uint16_t cursorWords = 0x50;  // one word per page: column low, row high
constexpr uint16_t cursorShape = 0x60;
constexpr uint16_t activePage = 0x62;
constexpr uint16_t videoControllerPort = 0x63;
constexpr uint16_t tickCounter = 0x6C;          // low word of the ticks since midnight
constexpr uint16_t tickCounterHigh = 0x6E;      // high word
constexpr uint16_t midnightFlag = 0x70;         // set when the counter passed midnight
constexpr uint16_t breakFlag = 0x71;            // bit 7: Ctrl+Break was pressed
constexpr uint16_t keyboardBufferStart = 0x80;  // offset of the buffer's first slot
constexpr uint16_t keyboardBufferLimit = 0x82;  // offset one past its last slot
constexpr uint16_t lastRow = 0x84;              // rows on screen less one
constexpr uint16_t videoControl = 0x87;         // bit 7: the mode was set keeping the screen
constexpr uint16_t keyboardPrefixFlags = 0x96;  // E0h/E1h prefixes seen
}  // namespace BiosData

namespace ShiftFlag {
constexpr uint8_t rightShift = 0x01;
constexpr uint8_t leftShift = 0x02;
constexpr uint8_t ctrl = 0x04;
constexpr uint8_t alt = 0x08;
constexpr uint8_t scrollLock = 0x10;
}  // namespace ShiftFlag

// Interrupt vectors, by number.
namespace Vector {
constexpr uint8_t divideError = 0x00;
constexpr uint8_t nonMaskable = 0x02;  // the coprocessor reports its exceptions here
constexpr uint8_t overflow = 0x04;
constexpr uint8_t keyboard = 0x09;  // the keyboard's hardware interrupt
constexpr uint8_t video = 0x10;
constexpr uint8_t keyboardBios = 0x16;
constexpr uint8_t ctrlBreak = 0x1B;  // the BIOS calls it when Ctrl+Break is pressed
constexpr uint8_t programTerminate = 0x20;
constexpr uint8_t dos = 0x21;
constexpr uint8_t terminateAddress = 0x22;
constexpr uint8_t ctrlC = 0x23;
constexpr uint8_t criticalError = 0x24;
constexpr uint8_t firstEmulator = 0x34;  // 34h to 3Eh: numeric operations done in software
constexpr uint8_t lastEmulator = 0x3E;
}  // namespace Vector

namespace Port {
constexpr uint16_t interruptController = 0x20;  // command port of the master 8259
constexpr uint16_t interruptMask = 0x21;        // its mask register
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

// The program segment prefix DOS builds in front of every program it loads.
namespace Psp {
constexpr uint16_t memoryTop = 0x02;  // the segment just past the block DOS loaded the program into
constexpr uint16_t parentSegment = 0x16;
constexpr uint16_t environmentSegment = 0x2C;
constexpr uint16_t commandTail = 0x80;
constexpr uint16_t signature = 0x20CD;  // INT 20h, the first word of every PSP
}  // namespace Psp

namespace ScreenSegment {
constexpr uint16_t colour = 0xB800;
constexpr uint16_t monochrome = 0xB000;
}  // namespace ScreenSegment

constexpr uint16_t cursorOffBit = 0x2000;  // bit 13 of the cursor shape hides the cursor

// A mode set with this bit added keeps the screen's contents; interrupt 10h service
// 0Fh then reports the bit along with the mode.
constexpr uint8_t keepScreenModeBit = 0x80;

// Every text mode the program runs in (0, 1, 2, 3 and 7) has 25 rows.
constexpr uint8_t textRows = 25;

constexpr uint16_t paragraphBytes = 16;  // DOS hands out memory in paragraphs

// FLAGS bits 12-14 (I/O privilege and nested task): only an 80386 or later keeps
// them set in real mode.
constexpr uint16_t upperFlagsBits = 0x7000;

// The timer's input clock and its slowest rate: a divisor of 65536 gives
// 1193180 / 65536 = 18.2065 ticks a second.
constexpr uint32_t timerInputHz = 1193180;
constexpr uint32_t ticksPerSecondDivisor = 65536;

}  // namespace hardware
