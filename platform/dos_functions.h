// Numbers of the DOS requests (AH of interrupt 21h) the program makes, for every
// machine that answers them.
#pragma once

#include <stdint.h>

namespace DosFunction {
constexpr uint8_t terminate = 0x00;
constexpr uint8_t writeString = 0x09;
constexpr uint8_t currentDrive = 0x19;
constexpr uint8_t getDate = 0x2A;
constexpr uint8_t getVersion = 0x30;
constexpr uint8_t open = 0x3D;
constexpr uint8_t close = 0x3E;
constexpr uint8_t read = 0x3F;
constexpr uint8_t movePointer = 0x42;
constexpr uint8_t deviceControl = 0x44;
constexpr uint8_t currentDirectory = 0x47;
constexpr uint8_t resizeBlock = 0x4A;
constexpr uint8_t exit = 0x4C;
constexpr uint8_t extendedError = 0x59;
}  // namespace DosFunction
