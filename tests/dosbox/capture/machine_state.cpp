// What CAPTURE.EXE reads of the machine, and the one file write every job ends with.
#include <stddef.h>
#include <stdint.h>

#include "platform/dos_functions.h"
#include "platform/hardware.h"
#include "tests/dosbox/capture/capture.h"
#include "tests/dosbox/capture/real_mode.h"

namespace capture {

using capture::dos::callDos;
using capture::dos::DosRegisters;
using capture::dos::dosRequest;
using capture::dos::offsetOf;
using capture::dos::peekByte;
using capture::dos::peekWord;
namespace BiosData = hardware::BiosData;

// Gathers what DOS, the video BIOS, the BIOS data area and the vector table report into one shared
// header, then writes it to disk with the screen cells. The header starts zeroed, so a field that
// no job sets reaches the file as 0. A job takes the vectors, ticks and before-values first and
// calls saveScreen last, because that adds the screen and keyboard fields and writes at once.
Header header;

namespace {

uint16_t screen[80 * screenRows];

// Each entry is four bytes, offset word first: vector 21h has its offset at 0:0084h and its
// segment at 0:0086h, which becomes the high half of the result.
uint32_t readVector(uint16_t vector) {
    const uint16_t at = static_cast<uint16_t>(vector * 4);
    return static_cast<uint32_t>(peekWord(0, static_cast<uint16_t>(at + 2))) << 16 |
           peekWord(0, at);
}

}  // namespace

void say(const char* dollarText) {
    DosRegisters r = dosRequest(DosFunction::writeString);
    r.dx = offsetOf(dollarText);
    callDos(r);
}

bool writeFile(const char* name, const void* first, uint16_t firstBytes, const void* second,
               uint16_t secondBytes) {
    DosRegisters r = dosRequest(DosFunction::create);
    r.dx = offsetOf(name);
    callDos(r);
    if (r.carry)
        return false;
    const uint16_t handle = r.ax;
    DosRegisters w = dosRequest(DosFunction::write);
    w.bx = handle;
    w.cx = firstBytes;
    w.dx = offsetOf(first);
    callDos(w);
    DosRegisters w2 = dosRequest(DosFunction::write);
    w2.bx = handle;
    w2.cx = secondBytes;
    w2.dx = offsetOf(second);
    callDos(w2);
    DosRegisters c = dosRequest(DosFunction::close);
    c.bx = handle;
    callDos(c);
    // The write results are judged only after the close, so a refused write still gives its handle
    // back.
    return !w.carry && !w2.carry;
}

uint32_t readTicks() {
    // A tick between the two reads could mix old and new: going from 1FFFFh to 20000h, an old high
    // word 1 with a new low word 0 would give 10000h.
    dosDisableInterrupts();
    const uint32_t ticks =
        static_cast<uint32_t>(peekWord(BiosData::segment, BiosData::tickCounterHigh)) << 16 |
        peekWord(BiosData::segment, BiosData::tickCounter);
    dosEnableInterrupts();
    return ticks;
}

void readVectors(When when) {
    for (uint16_t v = 0; v < vectorCount; ++v) {
        if (when == When::Before)
            header.vectorsBefore[v] = readVector(v);
        else
            header.vectorsAfter[v] = readVector(v);
    }
}

Cursor readCursor(uint8_t page) {
    platform::dos::VideoRegisters r{static_cast<uint16_t>(VideoService::readCursor << 8),
                                    static_cast<uint16_t>(page << 8), 0, 0};
    dosVideoCall(&r);
    // DX packs the position, row in the high byte: 0C05h is row 12, column 5.
    return Cursor{static_cast<uint8_t>(r.dx >> 8), static_cast<uint8_t>(r.dx), r.cx};
}

uint8_t activePage() {
    return peekByte(BiosData::segment, BiosData::activePage);
}

void noteDosVersion() {
    DosRegisters version = dosRequest(DosFunction::getVersion);
    callDos(version);
    header.dosVersion = version.ax;
}

uint16_t coprocessorControlWord() {
    return dosStoreControlWord(0);
}

bool saveScreen(const char* outName) {
    platform::dos::VideoRegisters mode{static_cast<uint16_t>(VideoService::getMode << 8), 0, 0, 0};
    dosVideoCall(&mode);
    header.magic = magic;
    header.videoMode = static_cast<uint8_t>(mode.ax);
    header.activePage = static_cast<uint8_t>(mode.bx >> 8);
    const Cursor cursor = readCursor(header.activePage);
    header.cursorRow = cursor.row;
    header.cursorColumn = cursor.column;
    header.cursorShape = cursor.shape;

    header.columns = peekWord(BiosData::segment, BiosData::columns);
    header.pageStartOffset = peekWord(BiosData::segment, BiosData::pageStart);
    // The BIOS keeps one cursor word per page, so page 2 is read 4 bytes past the first.
    header.biosCursorWord = peekWord(
        BiosData::segment, static_cast<uint16_t>(BiosData::cursorWords + 2 * header.activePage));
    header.keyboardHead = peekWord(BiosData::segment, BiosData::keyboardHead);
    header.keyboardTail = peekWord(BiosData::segment, BiosData::keyboardTail);
    header.shiftFlags = peekByte(BiosData::segment, BiosData::shiftFlags);

    // The cap keeps the copy inside the 80-column buffer; a 40-column mode fills and writes only
    // half of it.
    const uint16_t columns = header.columns <= 80 ? header.columns : 80;
    const uint16_t segment = header.videoMode == 7 ? hardware::ScreenSegment::monochrome
                                                   : hardware::ScreenSegment::colour;
    const uint16_t cells = static_cast<uint16_t>(columns * screenRows);
    for (uint16_t i = 0; i < cells; ++i) {
        // Cells lie two bytes apart and rows follow without a gap, so one index covers the page:
        // with 80 columns, i = 81 is row 1, column 1.
        screen[i] = peekWord(segment, static_cast<uint16_t>(header.pageStartOffset + 2 * i));
    }
    return writeFile(outName, &header, sizeof header, screen, static_cast<uint16_t>(2 * cells));
}

}  // namespace capture
