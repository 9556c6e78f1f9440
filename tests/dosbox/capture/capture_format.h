// The file CAPTURE.EXE writes after the program it ran has ended (or, with /S, at
// once), as the host test reads it. Little-endian, packed; the screen cells of the
// active page follow the header.
#pragma once

#include <stdint.h>

#include "platform/hardware.h"

namespace capture {

constexpr uint32_t magic = 0x50414352;  // "RCAP"
constexpr uint16_t vectorCount = 256;
constexpr uint16_t screenRows = hardware::textRows;

struct Header {
    uint32_t magic;
    uint16_t execFailed;  // carry after function 4B00h
    uint16_t execError;   // AX then
    uint16_t returnCode;  // function 4Dh: AL = code, AH = how the program ended
    uint8_t videoMode;
    uint8_t activePage;
    uint16_t columns;          // 0040:004A
    uint16_t pageStartOffset;  // 0040:004E, in bytes from the screen segment
    uint16_t biosCursorWord;   // 0040:0050 + 2 x page: column low, row high
    uint8_t cursorRow;         // interrupt 10h service 03h, 0-based
    uint8_t cursorColumn;
    uint16_t cursorShape;
    uint32_t ticksBefore;  // 0040:006C
    uint32_t ticksAfter;
    uint16_t keyboardHead;  // 0040:001A
    uint16_t keyboardTail;  // 0040:001C
    uint8_t shiftFlags;     // 0040:0017
    uint8_t reserved;
    uint16_t dosVersion;      // function 30h: major low, minor high
    uint8_t cursorRowBefore;  // the cursor as the program found it
    uint8_t cursorColumnBefore;
    uint16_t cursorShapeBefore;
    uint16_t coprocessorControlBefore;  // FNSTCW
    uint16_t coprocessorControlAfter;
    uint16_t criticalErrorAnswer;  // CAPTURE /C: AL from interrupt 24h, else FFFFh
    uint16_t criticalErrorKept;    // 1 when the handler gave back every other register
    uint32_t vectorsBefore[vectorCount];
    uint32_t vectorsAfter[vectorCount];
    // then screenRows x columns cell words: character low, attribute high
} __attribute__((packed));
static_assert(sizeof(Header) == 50 + 2 * 4 * vectorCount, "the host reads this layout");

// CAPTURE /M writes the memory arena as it stands: its own PSP, the chain of
// parents, and every memory control block.
constexpr uint32_t memoryMagic = 0x4D414352;  // "RCAM"
constexpr uint16_t parentDepth = 4;
constexpr uint16_t maxBlocks = 64;

struct MemoryBlock {
    uint16_t segment;  // of the control block; the memory starts one paragraph later
    uint16_t owner;    // PSP segment, 0 = free
    uint16_t paragraphs;
    char name[8];  // DOS 4 and later: the owner's program name
} __attribute__((packed));
static_assert(sizeof(MemoryBlock) == 14, "the host reads this layout");

struct MemoryHeader {
    uint32_t magic;
    uint16_t ownPsp;
    uint16_t parents[parentDepth];  // PSP:16h, followed upwards
    uint16_t blockCount;
    uint32_t ticks;  // 0040:006C when the chain was read
} __attribute__((packed));
static_assert(sizeof(MemoryHeader) == 20, "the host reads this layout");

}  // namespace capture
