// CAPTURE OUTFILE PROGRAM [ENVFILE] and CAPTURE /F: runs the program through DOS's
// load-and-execute and saves what it left the moment it returns; /F fills free
// memory first and keeps the program's segment as the program left it.
#include <stddef.h>
#include <stdint.h>

#include "platform/dos_functions.h"
#include "platform/hardware.h"
#include "platform/services.h"
#include "tests/dosbox/capture/capture.h"
#include "tests/dosbox/capture/memory_blocks.h"
#include "tests/dosbox/capture/real_mode.h"

namespace capture {

using capture::dos::callDos;
using capture::dos::DosRegisters;
using capture::dos::dosRequest;
using capture::dos::offsetOf;
using capture::dos::ourSegment;
using capture::dos::peekWord;
using capture::dos::pokeByte;

namespace {

constexpr uint16_t environmentBytes = 1024;
constexpr uint8_t fillPattern = 0xA5;
constexpr uint32_t fillBytesAtMost = 0x20000;
// No file control blocks for the child.
constexpr platform::FarPointer noFcb{0xFFFF, 0xFFFF};

char environmentText[environmentBytes];
char childTail[2] = {0, 13};
char segmentFileName[84];

// The environment for the child: NAME=value lines of a file, each made a
// zero-terminated entry, with the empty entry that ends the block.
uint16_t loadEnvironment(const char* fileName) {
    DosRegisters open = dosRequest(DosFunction::open);
    open.dx = offsetOf(fileName);
    callDos(open);
    if (open.carry)
        return 0;
    DosRegisters read = dosRequest(DosFunction::read);
    read.bx = open.ax;
    read.cx = environmentBytes - 2;
    read.dx = offsetOf(environmentText);
    callDos(read);
    DosRegisters close = dosRequest(DosFunction::close);
    close.bx = open.ax;
    callDos(close);
    if (read.carry)
        return 0;
    // Into a block of its own, which DOS will copy for the child.
    DosRegisters allocate = dosRequest(DosFunction::allocate);
    allocate.bx = environmentBytes / 16;
    callDos(allocate);
    if (allocate.carry)
        return 0;
    const uint16_t segment = allocate.ax;
    uint16_t out = 0;
    bool entryOpen = false;
    for (uint16_t i = 0; i < read.ax; ++i) {
        const uint8_t c = static_cast<uint8_t>(environmentText[i]);
        if (c == '\r')
            continue;
        if (c == '\n') {
            if (entryOpen)
                pokeByte(segment, out++, 0), entryOpen = false;
            continue;
        }
        pokeByte(segment, out++, c);
        entryOpen = true;
    }
    if (entryOpen)
        pokeByte(segment, out++, 0);
    pokeByte(segment, out, 0);
    return segment;
}

// The largest free block: where DOS will load the program, its environment first.
ControlBlock largestFreeBlock() {
    ControlBlock best{0, 0, 0, 0};
    ControlBlock block{};
    int steps = 0;
    for (bool found = firstControlBlock(block); found && steps < 256;
         found = nextControlBlock(block), ++steps) {
        if (block.owner == 0 && block.paragraphs > best.paragraphs)
            best = block;
    }
    return best;
}

void fillFreeMemory(const ControlBlock& block) {
    uint32_t bytes = static_cast<uint32_t>(block.paragraphs) * 16;
    if (bytes > fillBytesAtMost)
        bytes = fillBytesAtMost;
    for (uint32_t at = 0; at < bytes; ++at) {
        const uint16_t segment = static_cast<uint16_t>(block.segment + 1 + (at >> 4));
        pokeByte(segment, static_cast<uint16_t>(at & 15), fillPattern);
    }
}

// 64 KiB from segment:0, in two writes of 32 KiB; DS points at the memory meanwhile.
bool writeSegment(const char* name, uint16_t segment) {
    DosRegisters create = dosRequest(DosFunction::create);
    create.dx = offsetOf(name);
    callDos(create);
    if (create.carry)
        return false;
    bool written = true;
    for (uint16_t half = 0; half < 2; ++half) {
        const uint32_t outcome =
            captureWriteFar(create.ax, segment, static_cast<uint16_t>(half * 0x8000), 0x8000);
        const bool failed = (outcome >> 16) != 0;
        written = written && !failed && static_cast<uint16_t>(outcome) == 0x8000;
    }
    DosRegisters close = dosRequest(DosFunction::close);
    close.bx = create.ax;
    callDos(close);
    return written;
}

// DOS put the copy of the environment first, then the program segment. Both blocks
// are free again, but their memory keeps what the program left: the program segment
// is the first paragraph there that begins a block and with INT 20h, as every PSP
// does.
uint16_t findProgramSegment(const ControlBlock& loadBlock) {
    for (uint16_t p = static_cast<uint16_t>(loadBlock.segment + 1); p < loadBlock.segment + 0x1000;
         ++p) {
        if (peekWord(p, 0) == hardware::Psp::signature && startsBlock(p))
            return p;
    }
    return 0;
}

// OUTFILE with .SEG for its extension.
const char* segmentFileFor(const char* outName) {
    uint16_t i = 0;
    for (; outName[i] != 0 && outName[i] != '.' && i < 78; ++i)
        segmentFileName[i] = outName[i];
    const char suffix[] = ".SEG";
    for (uint16_t j = 0; j < sizeof suffix; ++j)
        segmentFileName[i + j] = suffix[j];
    return segmentFileName;
}

}  // namespace

uint8_t runProgram(const char* outName, const char* program, const char* environmentFile,
                   bool fillFirst) {
    uint16_t environment = 0;  // 0: DOS gives the child a copy of ours
    if (environmentFile != nullptr) {
        environment = loadEnvironment(environmentFile);
        if (environment == 0) {
            say("CAPTURE: cannot read the environment file$");
            return 2;
        }
    }
    platform::ExecParameterBlock block{
        environment, platform::FarPointer{offsetOf(childTail), ourSegment()}, noFcb, noFcb};

    noteDosVersion();
    const Cursor before = readCursor(activePage());
    header.cursorRowBefore = before.row;
    header.cursorColumnBefore = before.column;
    header.cursorShapeBefore = before.shape;
    ControlBlock loadBlock{0, 0, 0, 0};
    if (fillFirst) {
        loadBlock = largestFreeBlock();
        fillFreeMemory(loadBlock);
    }
    readVectors(When::Before);
    header.coprocessorControlBefore = coprocessorControlWord();
    header.ticksBefore = readTicks();
    const uint32_t outcome = dosLoadAndExecute(offsetOf(program), ourSegment(), offsetOf(&block));
    header.ticksAfter = readTicks();
    header.coprocessorControlAfter = coprocessorControlWord();
    readVectors(When::After);
    header.execFailed = static_cast<uint16_t>(outcome >> 16);
    header.execError = static_cast<uint16_t>(outcome);
    DosRegisters code = dosRequest(DosFunction::returnCode);
    callDos(code);
    header.returnCode = code.ax;

    if (!saveScreen(outName)) {
        say("CAPTURE: cannot write the capture file$");
        return 3;
    }
    if (fillFirst) {
        const uint16_t programSegment = findProgramSegment(loadBlock);
        if (programSegment == 0)
            return 4;
        if (!writeSegment(segmentFileFor(outName), programSegment))
            return 3;
    }
    return 0;
}

}  // namespace capture
