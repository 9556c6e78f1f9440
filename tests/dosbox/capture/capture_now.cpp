// CAPTURE /S and /C: the screen and the machine now, from inside a command the
// program runs; /C then raises a critical error as DOS would and notes how the
// program's handler answered.
#include <stdint.h>

#include "platform/dos/real_mode.h"
#include "platform/hardware.h"
#include "tests/dosbox/capture/capture.h"

// Written by name from inline assembly, which can then keep every register for the
// handler under test.
extern "C" {
uint16_t captureRegistersAfter[9];
}

namespace capture {

namespace {

// What DOS hands a critical-error handler: AH flags (a disk error while writing),
// AL the drive, DI the error code (2: drive not ready), BP:SI the device header.
// Every register but AL must come back as it went in.
void raiseCriticalError() {
    asm volatile(
        "pushl %%ebp\n\t"
        "movw $0x1A02, %%ax\n\tmovw $0x1111, %%bx\n\tmovw $0x2222, %%cx\n\t"
        "movw $0x3333, %%dx\n\tmovw $0x4444, %%si\n\tmovw $0x0002, %%di\n\t"
        "movw $0x5555, %%bp\n\t"
        "int %[criticalError]\n\t"
        "movw %%ax, %%cs:captureRegistersAfter\n\tmovw %%bx, %%cs:captureRegistersAfter+2\n\t"
        "movw %%cx, %%cs:captureRegistersAfter+4\n\tmovw %%dx, %%cs:captureRegistersAfter+6\n\t"
        "movw %%si, %%cs:captureRegistersAfter+8\n\tmovw %%di, %%cs:captureRegistersAfter+10\n\t"
        "movw %%bp, %%cs:captureRegistersAfter+12\n\tmovw %%ds, %%cs:captureRegistersAfter+14\n\t"
        "movw %%es, %%cs:captureRegistersAfter+16\n\t"
        "popl %%ebp"
        :
        : [criticalError] "i"(hardware::Vector::criticalError)
        : "eax", "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
    const uint16_t* r = captureRegistersAfter;
    const uint16_t ours = platform::dos::ourSegment();
    header.criticalErrorAnswer = r[0] & 0xFF;
    header.criticalErrorKept = (r[0] >> 8) == 0x1A && r[1] == 0x1111 && r[2] == 0x2222 &&
                               r[3] == 0x3333 && r[4] == 0x4444 && r[5] == 0x0002 &&
                               r[6] == 0x5555 && r[7] == ours && r[8] == ours;
}

}  // namespace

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

}  // namespace capture
