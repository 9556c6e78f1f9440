// The narrow layer between the program and the machine: DOS, the BIOS and a few
// hardware ports. Each machine (real DOS, the simulated PC) implements these free
// functions once; the build picks the implementation. No rule of the program lives
// behind this interface: every decision is made by the caller.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace platform {

// A real-mode address as DOS and the vector table store it: offset first.
struct FarPointer {
    uint16_t offset;
    uint16_t segment;
};
static_assert(sizeof(FarPointer) == 4, "far pointers are stored offset, then segment");

// Outcome of a DOS request. On failure `value` is DOS's error code (AX with carry
// set), except for a refused resize, where it is the largest size DOS can give
// (BX); on success it is the request's result (handle, byte count, ...) or 0.
struct DosReply {
    bool failed;
    uint16_t value;
};

struct DosVersion {
    uint8_t major;
    uint8_t minor;
};

struct DosDate {
    uint16_t year;
    uint8_t month;
    uint8_t day;
};

struct VideoState {
    uint8_t mode;
    uint8_t page;  // the active display page
};

// Cursor as the video BIOS reports it: 0-based position, shape with the start scan
// line in the high byte and the end line in the low byte.
struct CursorState {
    uint8_t row;
    uint8_t column;
    uint16_t shape;
};

// SP pushed onto the stack and popped again, beside SP itself. An 8086 or 80186
// pushes the already decremented value, so the two differ there.
struct StackPushProbe {
    uint16_t poppedValue;
    uint16_t stackPointer;
};

// Load-and-execute parameter block (function 4B00h), laid out as DOS reads it.
struct ExecParameterBlock {
    uint16_t environmentSegment;
    FarPointer commandTail;
    FarPointer firstFcb;
    FarPointer secondFcb;
} __attribute__((packed));
static_assert(sizeof(ExecParameterBlock) == 14, "DOS reads a 14-byte parameter block");

// --- DOS, interrupt 21h ------------------------------------------------------------

DosVersion getDosVersion();  // 30h
// 4Ah on the block that begins at the PSP. On failure `value` is not the error
// code but the largest size DOS could grant (BX with error 8), or 0.
DosReply resizeMemory(uint16_t paragraphs);
uint8_t getCurrentDrive();                                // 19h: 0 = A
DosReply getCurrentDirectory(uint8_t driveNumber,         // 47h: driveNumber 1 = A; fills
                             char* buffer64);             // 64 bytes, zero-terminated
DosDate getDate();                                        // 2Ah
DosReply openFile(const char* name, uint8_t accessCode);  // 3Dh; value = handle
DosReply getDeviceInformation(uint16_t handle);           // 4400h; value = DX
DosReply moveFilePointer(uint16_t handle, uint32_t offsetFromStart);      // 4200h
DosReply readFile(uint16_t handle, uint8_t* buffer, uint16_t byteCount);  // 3Fh; value = bytes read
DosReply closeFile(uint16_t handle);                                      // 3Eh
uint16_t getExtendedError();  // 59h, DOS 3 or later only
// 4B00h. The path is used where it stands (for the interpreter: inside the
// environment block). Returns once the started program has ended.
DosReply loadAndExecute(FarPointer path, const ExecParameterBlock* block);
void writeDosString(const char* dollarTerminated);  // 09h
[[noreturn]] void terminateProgram();               // 00h: return code 0
[[noreturn]] void exitProgram(uint8_t returnCode);  // 4Ch

// --- The program's own memory ----------------------------------------------------------

uint16_t environmentSegment();  // the word at PSP:2Ch
// The block DOS loaded the program into, before any resize: the word at PSP:02h
// less the PSP's own segment. Only a platform whose entry is compiled code needs
// it; RERADIZ.EXE reads the word in startup.S.
uint16_t loadedBlockParagraphs();
// The far address of one of the program's own objects, as DOS must be given it.
FarPointer farAddress(const void* object);
uint8_t readFarByte(FarPointer address);
// Paragraphs the loaded image occupies: PSP, code, data and stack.
uint16_t imageParagraphs();
// First byte after the image, paragraph aligned. At least (64 KiB - image) bytes of
// the program's segment lie behind it; how many of them DOS has granted is for the
// caller to work out from the size of its memory block.
uint8_t* spareMemory();

// --- BIOS data area (segment 40h) -------------------------------------------------

uint8_t readBiosByte(uint16_t offset);
void writeBiosWord(uint16_t offset, uint16_t value);
uint16_t readTickCounter();  // the low word at 0040:006C

// --- Video BIOS, interrupt 10h, and text screen memory -----------------------------

VideoState getVideoMode();                                          // 0Fh
CursorState readCursor(uint8_t page);                               // 03h
void setCursorShape(uint16_t shape);                                // 01h
void setCursorPosition(uint8_t page, uint8_t row, uint8_t column);  // 02h, 0-based

// A cell word is the character in the low byte and the attribute in the high byte.
// Offsets are in bytes from the start of `segment` (B800h or B000h).
void storeScreenWord(uint16_t segment, uint16_t offset, uint16_t cell);
void fillScreenWords(uint16_t segment, uint16_t offset, uint16_t wordCount, uint16_t cell);
// Copies upwards (lowest address first), so an overlapping copy to a lower
// address is safe.
void copyScreenWords(uint16_t segment, uint16_t toOffset, uint16_t fromOffset, uint16_t wordCount);

// --- Keyboard BIOS, interrupt 16h ----------------------------------------------------

bool keystrokeWaiting();   // 01h
uint16_t readKeystroke();  // 00h

// --- Ports, vectors, processor and coprocessor --------------------------------------

uint8_t inPort(uint16_t port);
void outPort(uint16_t port, uint8_t value);
void disableInterrupts();
void enableInterrupts();

FarPointer getVector(uint8_t vector);
// Exchanges the entry with interrupts disabled.
void setVector(uint8_t vector, FarPointer handler);
// The platform's entry stub for a vector the program hooks. The stub hands the
// interrupt to the core's hook function and then returns or chains to the vector
// the core saved.
FarPointer hookEntry(uint8_t vector);

StackPushProbe probeStackPush();
// Sets FLAGS bits 12-14, reads FLAGS back and puts it as it was. An 8086 reads bits
// 12-15 as set whatever is written, an 80286 in real mode keeps them clear, and an
// 80386 keeps what was written. Only a platform whose entry is compiled code needs
// this and probeStackPush: RERADIZ.EXE makes both tests before its compiled code.
uint16_t probeUpperFlags();

bool coprocessorPresent();
uint16_t readCoprocessorControlWord();
// FNINIT, then FLDCW with the given word. Does nothing without a coprocessor.
void initCoprocessor(uint16_t controlWord);

}  // namespace platform
