// CAPTURE /S and /C: the screen and the machine now, from inside a command the
// program runs; /C then raises a critical error as DOS would and notes how the
// program's handler answered.
#include <stdint.h>

#include "platform/hardware.h"
#include "tests/dosbox/capture/capture.h"
#include "tests/dosbox/capture/real_mode.h"

namespace capture {

namespace {

// Interrupt 24h as DOS issues it (capture_machine.S), and what came back.
void raiseCriticalError() {
    captureRaiseCriticalError();
    const uint16_t* r = captureRegistersAfter;
    const uint16_t ours = capture::dos::ourSegment();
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
