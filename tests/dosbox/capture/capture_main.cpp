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
//   CAPTURE /V MODE                     sets the video mode (decimal) and ends
//
// This file reads the command line and picks the job; each job has a file of its
// own (run_program.cpp, capture_now.cpp, memory_map.cpp,
// video_mode.cpp).
#include <stddef.h>
#include <stdint.h>

#include "platform/dos_functions.h"
#include "platform/hardware.h"
#include "tests/dosbox/capture/capture.h"
#include "tests/dosbox/capture/real_mode.h"

extern "C" char imageParagraphCount[];

namespace {

using capture::dos::ourSegment;
using capture::dos::peekByte;

char arguments[3][80];

uint16_t splitArguments() {
    const uint16_t tail = hardware::Psp::commandTail;
    const uint8_t length = peekByte(ourSegment(), tail);
    uint16_t count = 0;
    uint16_t at = 0;
    for (uint16_t i = 0; i < length && count < 3; ++i) {
        const char c =
            static_cast<char>(peekByte(ourSegment(), static_cast<uint16_t>(tail + 1 + i)));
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

}  // namespace

extern "C" uint8_t captureMain() {
    // Give DOS back what the image does not use, so that it can load the child.
    capture::dos::DosRegisters shrink = capture::dos::dosRequest(DosFunction::resizeBlock);
    shrink.bx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(imageParagraphCount));
    capture::dos::callDos(shrink);

    const uint16_t count = splitArguments();
    if (count >= 2 && arguments[0][0] == '/') {
        const char option = static_cast<char>(arguments[0][1] & ~0x20);
        if (option == 'V')
            return capture::setVideoMode(arguments[1]);
        if (option == 'M')
            return capture::captureMemory(arguments[1]);
        if (option == 'S')
            return capture::captureNow(arguments[1], false);
        if (option == 'C')
            return capture::captureNow(arguments[1], true);
        if (option == 'F' && count >= 3)
            return capture::runProgram(arguments[1], arguments[2], nullptr, true);
    }
    if (count < 2) {
        capture::say(
            "usage: CAPTURE OUTFILE PROGRAM [ENVFILE] | CAPTURE /S OUTFILE | CAPTURE /M OUTFILE$");
        return 1;
    }
    return capture::runProgram(arguments[0], arguments[1], count >= 3 ? arguments[2] : nullptr,
                               false);
}
