// CAPTURE.EXE: runs one DOS program and, the moment it returns, saves what it left
// behind: the text screen of the active page, the cursor as the BIOS data area and
// the video BIOS see it, the vector table before and after, and the return code.
//
//   CAPTURE OUTFILE PROGRAM [ENVFILE]   ENVFILE: NAME=value lines that replace the
//                                       environment the program is given
//   CAPTURE /F OUTFILE PROGRAM          the same, with free memory filled with a
//                                       pattern first; the program's segment as it
//                                       left it goes to OUTFILE with .SEG for a name
//   CAPTURE /S OUTFILE                  the same, now, without running anything
//   CAPTURE /C OUTFILE                  /S, then a critical error: interrupt 24h as
//                                       DOS would issue it for drive C: not ready
//   CAPTURE /M OUTFILE                  writes the memory control block chain
#include <stddef.h>
#include <stdint.h>

#include "platform/dos/real_mode.h"
#include "tests/dosbox/capture/capture_format.h"

using platform::dos::callDos;
using platform::dos::DosRegisters;
using platform::dos::dosRequest;
using platform::dos::offsetOf;
using platform::dos::ourSegment;
using platform::dos::peekByte;
using platform::dos::peekWord;

extern "C" char imageParagraphCount[];
extern "C" uint32_t dosLoadAndExecute(uint32_t pathOffset, uint32_t pathSegment,
                                      uint32_t blockOffset);

// Written by name from inline assembly, which can then keep every register for the
// handler under test.
extern "C" {
uint16_t captureRegistersAfter[9];
}

namespace {

constexpr uint16_t commandTailOffset = 0x80;
constexpr uint16_t pspEnvironmentOffset = 0x2C;
constexpr uint16_t pspParentOffset = 0x16;
constexpr uint16_t biosData = 0x40;

namespace Dos {
constexpr uint8_t writeString = 0x09;
constexpr uint8_t getVersion = 0x30;
constexpr uint8_t createFile = 0x3C;
constexpr uint8_t openFile = 0x3D;
constexpr uint8_t closeFile = 0x3E;
constexpr uint8_t readFile = 0x3F;
constexpr uint8_t writeFile = 0x40;
constexpr uint8_t allocate = 0x48;
constexpr uint8_t resizeBlock = 0x4A;
constexpr uint8_t returnCode = 0x4D;
}  // namespace Dos

namespace Bios {  // offsets in the BIOS data area
constexpr uint16_t shiftFlags = 0x17;
constexpr uint16_t keyboardHead = 0x1A;
constexpr uint16_t keyboardTail = 0x1C;
constexpr uint16_t columns = 0x4A;
constexpr uint16_t pageStart = 0x4E;  // bytes from the screen segment to the active page
constexpr uint16_t cursorWords = 0x50;
constexpr uint16_t activePage = 0x62;
constexpr uint16_t ticksLow = 0x6C;
constexpr uint16_t ticksHigh = 0x6E;
}  // namespace Bios

constexpr uint16_t readCursorService = 0x0300;  // interrupt 10h
constexpr uint16_t getModeService = 0x0F00;
constexpr uint16_t pspSignature = 0x20CD;  // INT 20h, the first word of every PSP
constexpr uint16_t environmentBytes = 1024;

struct ExecBlock {
    uint16_t environment;
    uint16_t tailOffset, tailSegment;
    uint16_t fcb1Offset, fcb1Segment;
    uint16_t fcb2Offset, fcb2Segment;
} __attribute__((packed));

capture::Header header;
uint16_t screen[80 * capture::screenRows];
capture::MemoryHeader memoryHeader;
capture::MemoryBlock blocks[capture::maxBlocks];
char arguments[3][80];
char environmentText[environmentBytes];
char childTail[2] = {0, 13};

void say(const char* dollarText) {
    DosRegisters r = dosRequest(Dos::writeString);
    r.dx = offsetOf(dollarText);
    callDos(r);
}

uint16_t splitArguments() {
    const uint8_t length = peekByte(ourSegment(), commandTailOffset);
    uint16_t count = 0;
    uint16_t at = 0;
    for (uint16_t i = 0; i < length && count < 3; ++i) {
        const char c = static_cast<char>(
            peekByte(ourSegment(), static_cast<uint16_t>(commandTailOffset + 1 + i)));
        if (c == ' ' || c == '\t') {
            if (at != 0)
                arguments[count++][at] = 0, at = 0;
            continue;
        }
        if (at < 79)
            arguments[count][at++] = c;
    }
    if (at != 0 && count < 3)
        arguments[count++][at] = 0;
    return count;
}

uint32_t readVector(uint16_t vector) {
    const uint16_t at = static_cast<uint16_t>(vector * 4);
    return static_cast<uint32_t>(peekWord(0, static_cast<uint16_t>(at + 2))) << 16 |
           peekWord(0, at);
}

uint32_t readTicks() {
    asm volatile("cli");
    const uint32_t ticks = static_cast<uint32_t>(peekWord(biosData, Bios::ticksHigh)) << 16 |
                           peekWord(biosData, Bios::ticksLow);
    asm volatile("sti");
    return ticks;
}

bool writeFile(const char* name, const void* first, uint16_t firstBytes, const void* second,
               uint16_t secondBytes) {
    DosRegisters r = dosRequest(Dos::createFile);
    r.dx = offsetOf(name);
    callDos(r);
    if (r.carry)
        return false;
    const uint16_t handle = r.ax;
    DosRegisters w = dosRequest(Dos::writeFile);
    w.bx = handle;
    w.cx = firstBytes;
    w.dx = offsetOf(first);
    callDos(w);
    DosRegisters w2 = dosRequest(Dos::writeFile);
    w2.bx = handle;
    w2.cx = secondBytes;
    w2.dx = offsetOf(second);
    callDos(w2);
    DosRegisters c = dosRequest(Dos::closeFile);
    c.bx = handle;
    callDos(c);
    return !w.carry && !w2.carry;
}

// The environment for the child: NAME=value lines of a file, each made a
// zero-terminated entry, with the empty entry that ends the block.
uint16_t loadEnvironment(const char* fileName) {
    DosRegisters open = dosRequest(Dos::openFile);
    open.dx = offsetOf(fileName);
    callDos(open);
    if (open.carry)
        return 0;
    DosRegisters read = dosRequest(Dos::readFile);
    read.bx = open.ax;
    read.cx = environmentBytes - 2;
    read.dx = offsetOf(environmentText);
    callDos(read);
    DosRegisters close = dosRequest(Dos::closeFile);
    close.bx = open.ax;
    callDos(close);
    if (read.carry)
        return 0;
    // Into a block of its own, which DOS will copy for the child.
    DosRegisters allocate = dosRequest(Dos::allocate);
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
                platform::dos::pokeByte(segment, out++, 0), entryOpen = false;
            continue;
        }
        platform::dos::pokeByte(segment, out++, c);
        entryOpen = true;
    }
    if (entryOpen)
        platform::dos::pokeByte(segment, out++, 0);
    platform::dos::pokeByte(segment, out, 0);
    return segment;
}

struct Cursor {
    uint8_t row;
    uint8_t column;
    uint16_t shape;
};

Cursor readCursor(uint8_t page) {
    uint16_t ax = readCursorService, bx = static_cast<uint16_t>(page << 8), cx = 0, dx = 0;
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                 : "+a"(ax), "+b"(bx), "=c"(cx), "=d"(dx)
                 :
                 : "esi", "edi", "memory", "cc");
    return Cursor{static_cast<uint8_t>(dx >> 8), static_cast<uint8_t>(dx), cx};
}

uint8_t activePage() {
    return peekByte(biosData, Bios::activePage);
}

enum class When : uint8_t { Before, After };

void readVectors(When when) {
    for (uint16_t v = 0; v < capture::vectorCount; ++v) {
        if (when == When::Before)
            header.vectorsBefore[v] = readVector(v);
        else
            header.vectorsAfter[v] = readVector(v);
    }
}

// Everything but the vector table and the outcome of the run.
bool saveScreen(const char* outName) {
    uint16_t ax = getModeService, bx = 0;
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                 : "+a"(ax), "+b"(bx)
                 :
                 : "ecx", "edx", "esi", "edi", "memory", "cc");
    header.magic = capture::magic;
    header.videoMode = static_cast<uint8_t>(ax);
    header.activePage = static_cast<uint8_t>(bx >> 8);
    const Cursor cursor = readCursor(header.activePage);
    header.cursorRow = cursor.row;
    header.cursorColumn = cursor.column;
    header.cursorShape = cursor.shape;

    header.columns = peekWord(biosData, Bios::columns);
    header.pageStartOffset = peekWord(biosData, Bios::pageStart);
    header.biosCursorWord =
        peekWord(biosData, static_cast<uint16_t>(Bios::cursorWords + 2 * header.activePage));
    header.keyboardHead = peekWord(biosData, Bios::keyboardHead);
    header.keyboardTail = peekWord(biosData, Bios::keyboardTail);
    header.shiftFlags = peekByte(biosData, Bios::shiftFlags);

    const uint16_t columns = header.columns <= 80 ? header.columns : 80;
    const uint16_t segment = header.videoMode == 7 ? 0xB000 : 0xB800;
    const uint16_t cells = static_cast<uint16_t>(columns * capture::screenRows);
    for (uint16_t i = 0; i < cells; ++i) {
        screen[i] = peekWord(segment, static_cast<uint16_t>(header.pageStartOffset + 2 * i));
    }
    return writeFile(outName, &header, sizeof header, screen, static_cast<uint16_t>(2 * cells));
}

// DOSBox always has a coprocessor; this helper is not meant for machines without.
uint16_t coprocessorControlWord() {
    uint16_t control = 0;
    asm volatile("fnstcw %0" : "+m"(control));
    return control;
}

void noteDosVersion() {
    DosRegisters version = dosRequest(Dos::getVersion);
    callDos(version);
    header.dosVersion = version.ax;
}

constexpr uint8_t fillPattern = 0xA5;
constexpr uint32_t fillBytesAtMost = 0x20000;

struct FreeBlock {
    uint16_t segment;  // of the control block
    uint16_t paragraphs;
};

// Function 52h: ES:BX points into DOS's list of lists; the word before it is the
// segment of the first memory control block.
uint16_t firstControlBlock() {
    uint16_t listSegment = 0, listOffset = 0;
    asm volatile("pushw %%es\n\tmovb $0x52, %%ah\n\tint $0x21\n\tmovw %%es, %0\n\tpopw %%es"
                 : "=r"(listSegment), "=b"(listOffset)
                 :
                 : "eax", "memory", "cc");
    return peekWord(listSegment, static_cast<uint16_t>(listOffset - 2));
}

// The largest free block: where DOS will load the program, its environment first.
FreeBlock largestFreeBlock() {
    FreeBlock best{0, 0};
    uint16_t segment = firstControlBlock();
    for (int i = 0; i < 256; ++i) {
        const uint8_t kind = peekByte(segment, 0);
        if (kind != 'M' && kind != 'Z')
            break;
        const uint16_t paragraphs = peekWord(segment, 3);
        if (peekWord(segment, 1) == 0 && paragraphs > best.paragraphs)
            best = FreeBlock{segment, paragraphs};
        if (kind == 'Z')
            break;
        segment = static_cast<uint16_t>(segment + paragraphs + 1);
    }
    return best;
}

void fillFreeMemory(FreeBlock block) {
    uint32_t bytes = static_cast<uint32_t>(block.paragraphs) * 16;
    if (bytes > fillBytesAtMost)
        bytes = fillBytesAtMost;
    for (uint32_t at = 0; at < bytes; ++at) {
        const uint16_t segment = static_cast<uint16_t>(block.segment + 1 + (at >> 4));
        platform::dos::pokeByte(segment, static_cast<uint16_t>(at & 15), fillPattern);
    }
}

// 64 KiB from segment:0, in two writes of 32 KiB; DS points at the memory meanwhile.
bool writeSegment(const char* name, uint16_t segment) {
    DosRegisters create = dosRequest(Dos::createFile);
    create.dx = offsetOf(name);
    callDos(create);
    if (create.carry)
        return false;
    bool written = true;
    for (uint16_t half = 0; half < 2; ++half) {
        uint16_t ax = static_cast<uint16_t>(Dos::writeFile << 8), bx = create.ax, cx = 0x8000,
                 dx = static_cast<uint16_t>(half * 0x8000);
        bool failed = false;
        asm volatile("pushw %%ds\n\tmovw %w5, %%ds\n\tint $0x21\n\tpopw %%ds\n\tsetc %b4"
                     : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "=m"(failed)
                     : "S"(static_cast<uint32_t>(segment))
                     : "memory", "cc");
        written = written && !failed && ax == 0x8000;
    }
    DosRegisters close = dosRequest(Dos::closeFile);
    close.bx = create.ax;
    callDos(close);
    return written;
}

char segmentFileName[84];

uint8_t captureRun(const char* outName, const char* program, const char* environmentFile,
                   bool fillFirst = false) {
    uint16_t environment = 0;  // 0: DOS gives the child a copy of ours
    if (environmentFile != nullptr) {
        environment = loadEnvironment(environmentFile);
        if (environment == 0) {
            say("CAPTURE: cannot read the environment file$");
            return 2;
        }
    }
    ExecBlock block{environment, offsetOf(childTail), ourSegment(), 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

    noteDosVersion();
    const Cursor before = readCursor(activePage());
    header.cursorRowBefore = before.row;
    header.cursorColumnBefore = before.column;
    header.cursorShapeBefore = before.shape;
    FreeBlock loadBlock{0, 0};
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
    DosRegisters code = dosRequest(Dos::returnCode);
    callDos(code);
    header.returnCode = code.ax;

    if (!saveScreen(outName)) {
        say("CAPTURE: cannot write the capture file$");
        return 3;
    }
    if (fillFirst) {
        // DOS put the copy of the environment first, then the program segment. Both
        // blocks are free again, but their memory keeps what the program left: the
        // program segment is the first paragraph there that begins with INT 20h, as
        // every PSP does.
        uint16_t programSegment = 0;
        for (uint16_t p = static_cast<uint16_t>(loadBlock.segment + 1);
             p < loadBlock.segment + 0x1000; ++p) {
            const uint8_t kind = peekByte(static_cast<uint16_t>(p - 1), 0);
            if (peekWord(p, 0) == pspSignature && (kind == 'M' || kind == 'Z')) {
                programSegment = p;
                break;
            }
        }
        if (programSegment == 0)
            return 4;
        uint16_t i = 0;
        for (; outName[i] != 0 && outName[i] != '.' && i < 78; ++i)
            segmentFileName[i] = outName[i];
        const char suffix[] = ".SEG";
        for (uint16_t j = 0; j < sizeof suffix; ++j)
            segmentFileName[i + j] = suffix[j];
        if (!writeSegment(segmentFileName, programSegment))
            return 3;
    }
    return 0;
}

// What DOS hands a critical-error handler: AH flags (a disk error while writing),
// AL the drive, DI the error code (2: drive not ready), BP:SI the device header.
// Every register but AL must come back as it went in.
void raiseCriticalError() {
    asm volatile(
        "pushl %%ebp\n\t"
        "movw $0x1A02, %%ax\n\tmovw $0x1111, %%bx\n\tmovw $0x2222, %%cx\n\t"
        "movw $0x3333, %%dx\n\tmovw $0x4444, %%si\n\tmovw $0x0002, %%di\n\t"
        "movw $0x5555, %%bp\n\t"
        "int $0x24\n\t"
        "movw %%ax, %%cs:captureRegistersAfter\n\tmovw %%bx, %%cs:captureRegistersAfter+2\n\t"
        "movw %%cx, %%cs:captureRegistersAfter+4\n\tmovw %%dx, %%cs:captureRegistersAfter+6\n\t"
        "movw %%si, %%cs:captureRegistersAfter+8\n\tmovw %%di, %%cs:captureRegistersAfter+10\n\t"
        "movw %%bp, %%cs:captureRegistersAfter+12\n\tmovw %%ds, %%cs:captureRegistersAfter+14\n\t"
        "movw %%es, %%cs:captureRegistersAfter+16\n\t"
        "popl %%ebp"
        :
        :
        : "eax", "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
    const uint16_t* r = captureRegistersAfter;
    header.criticalErrorAnswer = r[0] & 0xFF;
    header.criticalErrorKept = (r[0] >> 8) == 0x1A && r[1] == 0x1111 && r[2] == 0x2222 &&
                               r[3] == 0x3333 && r[4] == 0x4444 && r[5] == 0x0002 &&
                               r[6] == 0x5555 && r[7] == ourSegment() && r[8] == ourSegment();
}

uint8_t captureNow(const char* outName, bool withCriticalError) {
    noteDosVersion();
    const Cursor now = readCursor(activePage());
    header.cursorRowBefore = now.row;
    header.cursorColumnBefore = now.column;
    header.cursorShapeBefore = now.shape;
    readVectors(When::Before);
    readVectors(When::After);
    header.ticksBefore = header.ticksAfter = readTicks();
    header.coprocessorControlBefore = header.coprocessorControlAfter = coprocessorControlWord();
    header.criticalErrorAnswer = 0xFFFF;
    if (withCriticalError)
        raiseCriticalError();
    return saveScreen(outName) ? 0 : 3;
}

uint8_t captureMemory(const char* outName) {
    memoryHeader.magic = capture::memoryMagic;
    memoryHeader.ownPsp = ourSegment();
    uint16_t psp = ourSegment();
    for (uint16_t i = 0; i < capture::parentDepth; ++i) {
        psp = peekWord(psp, pspParentOffset);
        memoryHeader.parents[i] = psp;
    }
    uint16_t segment = firstControlBlock();
    uint16_t count = 0;
    while (count < capture::maxBlocks) {
        const uint8_t kind = peekByte(segment, 0);
        if (kind != 'M' && kind != 'Z')
            break;
        capture::MemoryBlock& b = blocks[count++];
        b.segment = segment;
        b.owner = peekWord(segment, 1);
        b.paragraphs = peekWord(segment, 3);
        for (uint16_t i = 0; i < 8; ++i)
            b.name[i] = static_cast<char>(peekByte(segment, static_cast<uint16_t>(8 + i)));
        if (kind == 'Z')
            break;
        segment = static_cast<uint16_t>(segment + b.paragraphs + 1);
    }
    memoryHeader.blockCount = count;
    memoryHeader.ticks = readTicks();
    if (!writeFile(outName, &memoryHeader, sizeof memoryHeader, blocks,
                   static_cast<uint16_t>(count * sizeof(capture::MemoryBlock)))) {
        return 3;
    }
    return 0;
}

}  // namespace

extern "C" uint8_t captureMain() {
    // Give DOS back what the image does not use, so that it can load the child.
    DosRegisters shrink = dosRequest(Dos::resizeBlock);
    shrink.bx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(imageParagraphCount));
    callDos(shrink);

    const uint16_t count = splitArguments();
    if (count >= 2 && arguments[0][0] == '/') {
        const char option = static_cast<char>(arguments[0][1] & ~0x20);
        if (option == 'M')
            return captureMemory(arguments[1]);
        if (option == 'S')
            return captureNow(arguments[1], false);
        if (option == 'C')
            return captureNow(arguments[1], true);
        if (option == 'F' && count >= 3) {
            return captureRun(arguments[1], arguments[2], nullptr, true);
        }
    }
    if (count < 2) {
        say("usage: CAPTURE OUTFILE PROGRAM [ENVFILE] | CAPTURE /S OUTFILE | CAPTURE /M OUTFILE$");
        return 1;
    }
    return captureRun(arguments[0], arguments[1], count >= 3 ? arguments[2] : nullptr);
}
