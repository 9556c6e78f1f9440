// Numbers of the DOS requests (AH of interrupt 21h) and of the BIOS services (AH of
// interrupts 10h and 16h) that the program and its test programs make, for every
// machine that answers them.
#pragma once

#include <stdint.h>

namespace DosFunction {
constexpr uint8_t terminate = 0x00;
constexpr uint8_t writeString = 0x09;
constexpr uint8_t currentDrive = 0x19;
constexpr uint8_t getDate = 0x2A;
constexpr uint8_t getVersion = 0x30;
constexpr uint8_t create = 0x3C;  // the capture program's output file only
constexpr uint8_t open = 0x3D;
constexpr uint8_t close = 0x3E;
constexpr uint8_t read = 0x3F;
constexpr uint8_t write = 0x40;  // the capture program's output file only
constexpr uint8_t movePointer = 0x42;
constexpr uint8_t deviceControl = 0x44;
constexpr uint8_t currentDirectory = 0x47;
constexpr uint8_t allocate = 0x48;  // the capture program only
constexpr uint8_t resizeBlock = 0x4A;
constexpr uint8_t loadAndExecute = 0x4B;
constexpr uint8_t exit = 0x4C;
constexpr uint8_t returnCode = 0x4D;  // the capture program only
constexpr uint8_t listOfLists = 0x52;
constexpr uint8_t extendedError = 0x59;
}  // namespace DosFunction

// Error codes DOS returns in AX with the carry flag set.
namespace DosError {
constexpr uint16_t invalidFunction = 1;
constexpr uint16_t fileNotFound = 2;
constexpr uint16_t pathNotFound = 3;
constexpr uint16_t tooManyOpenFiles = 4;
constexpr uint16_t accessDenied = 5;
constexpr uint16_t invalidHandle = 6;
constexpr uint16_t notEnoughMemory = 8;  // a resize then leaves the largest size in BX
constexpr uint16_t badEnvironment = 10;
constexpr uint16_t invalidAccessCode = 12;
constexpr uint16_t invalidDrive = 15;
}  // namespace DosError

namespace VideoService {
constexpr uint8_t setMode = 0x00;  // the test programs only
constexpr uint8_t setCursorShape = 0x01;
constexpr uint8_t setCursorPosition = 0x02;
constexpr uint8_t readCursor = 0x03;
constexpr uint8_t getMode = 0x0F;
}  // namespace VideoService

namespace KeyboardService {
constexpr uint8_t readKey = 0x00;
constexpr uint8_t keyAvailable = 0x01;
}  // namespace KeyboardService
