// The parts of CAPTURE.EXE that its jobs share: the capture file being filled, the
// machine state it records, and the DOS requests it makes.
#pragma once

#include <stdint.h>

#include "tests/dosbox/capture/capture_format.h"

namespace capture {

// The file header every job but /M fills in and saveScreen writes.
extern Header header;

// Writes a $-terminated message through DOS.
void say(const char* dollarText);
// Creates `name` and writes the two pieces into it; false when DOS refused.
bool writeFile(const char* name, const void* first, uint16_t firstBytes, const void* second,
               uint16_t secondBytes);

// The BIOS tick counter, read with interrupts off so both words belong together.
uint32_t readTicks();

enum class When : uint8_t { Before, After };
void readVectors(When when);

struct Cursor {
    uint8_t row;
    uint8_t column;
    uint16_t shape;
};
Cursor readCursor(uint8_t page);  // as the video BIOS reports it
uint8_t activePage();

void noteDosVersion();
// DOSBox always has a coprocessor; CAPTURE.EXE is not meant for machines without.
uint16_t coprocessorControlWord();

// Fills in the screen, the cursor and the keyboard state and writes the header and
// the active page's cells to `outName`.
bool saveScreen(const char* outName);

// The jobs, one per file.
uint8_t runProgram(const char* outName, const char* program, const char* environmentFile,
                   bool fillFirst);                               // run_program.cpp
uint8_t captureNow(const char* outName, bool withCriticalError);  // capture_now.cpp
uint8_t captureMemory(const char* outName);                       // memory_map.cpp
uint8_t setVideoMode(const char* modeText);                       // video_mode.cpp

}  // namespace capture
