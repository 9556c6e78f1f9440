/*
 * Judges a finished simulated run and gives a line of text for each thing found wrong with it.
 * cleanEndFaults first goes through the machine's record of DOS requests, screen stores, port
 * writes, video calls and stray stores, which counts however the run ended. Only for a run that
 * exited through DOS does it then hold the machine's final state against the state at start. The
 * helpers append to one shared list and go on after a finding, so the lines come in the order of
 * the checks.
 */
#include "tests/clean_end.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>

#include "platform/dos_functions.h"
#include "platform/hardware.h"

namespace support {
namespace {

// Compared with the whole of AL, so an open that sets a sharing or inheritance bit beside read
// access is undocumented too.
constexpr uint8_t readOnlyAccess = 0;

struct DocumentedCall {
    uint8_t function;
    bool anySubfunction;  // AL carries no subfunction for this request
    uint8_t subfunction;
};

// A request passes if one row fits it. Where the subfunction counts, the row admits that one
// alone: a pointer move with AL = 2, from the end of the file, is a fault. A row added here widens
// what all runs may do.
constexpr DocumentedCall documentedCalls[] = {
    {DosFunction::getVersion, true, 0},
    {DosFunction::resizeBlock, true, 0},
    {DosFunction::currentDrive, true, 0},
    {DosFunction::currentDirectory, true, 0},
    {DosFunction::getDate, true, 0},
    {DosFunction::open, false, readOnlyAccess},
    {DosFunction::deviceControl, false, 0x00},  // device information
    {DosFunction::movePointer, false, 0x00},    // from the start of the file
    {DosFunction::read, true, 0},
    {DosFunction::close, true, 0},
    {DosFunction::extendedError, true, 0},
    {DosFunction::loadAndExecute, false, 0x00},
    {DosFunction::writeString, true, 0},
    {DosFunction::terminate, true, 0},
    {DosFunction::exit, true, 0},
};

// The digits are a least width, not a limit: hex(0x21, 4) gives 0021, while hex(0x123, 2) gives
// 123.
std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// The end is reckoned in 32 bits, so a range running past offset FFFFh does not wrap round to a
// low one. For an area of 4000 bytes at offset 0, a cell at 3998 ends at 4000 and is inside; one
// at 3999 is not. The segments must be equal: the same memory reached through another segment
// counts as outside.
bool inside(const sim::ScreenArea& area, uint16_t segment, uint32_t offset, uint32_t bytes) {
    return segment == area.segment && offset >= area.offset &&
           offset + bytes <= uint32_t{area.offset} + area.byteCount;
}

void checkScreenStores(const sim::Machine& machine, std::vector<std::string>& faults) {
    // Asked for once, after the run; all recorded stores are held against this one page, however
    // early they were made.
    const sim::ScreenArea page = machine.activePageArea();
    auto outside = [&](const char* what, uint16_t segment, uint32_t offset, uint32_t bytes) {
        faults.push_back(std::string(what) + " outside the active page at " + hex(segment, 4) +
                         ":" + hex(offset, 4) + ", " + std::to_string(bytes) + " bytes");
    };
    for (const sim::CellStore& store : machine.record().all<sim::CellStore>()) {
        if (!inside(page, store.segment, store.offset, 2)) {
            outside("cell store", store.segment, store.offset, 2);
        }
    }
    for (const sim::CellFill& fill : machine.record().all<sim::CellFill>()) {
        if (!inside(page, fill.segment, fill.offset, 2u * fill.wordCount)) {
            outside("cell fill", fill.segment, fill.offset, 2u * fill.wordCount);
        }
    }
    // Both ends are judged, so one copy can give two lines. The source matters because cells read
    // from beyond the page would end up on the screen.
    for (const sim::CellCopy& copy : machine.record().all<sim::CellCopy>()) {
        if (!inside(page, copy.segment, copy.toOffset, 2u * copy.wordCount)) {
            outside("cell copy to", copy.segment, copy.toOffset, 2u * copy.wordCount);
        }
        if (!inside(page, copy.segment, copy.fromOffset, 2u * copy.wordCount)) {
            outside("cell copy from", copy.segment, copy.fromOffset, 2u * copy.wordCount);
        }
    }
}

// The ports the program drives: the end of a keyboard interrupt, timer channel 0
// and its command port, and the loudspeaker and keyboard acknowledge bits.
constexpr uint16_t portsWritten[] = {hardware::Port::interruptController,
                                     hardware::Port::timerChannel0, hardware::Port::timerCommand,
                                     hardware::Port::systemControl};

// The video services the program asks for: none of them changes the mode.
constexpr uint8_t videoServices[] = {VideoService::getMode, VideoService::readCursor,
                                     VideoService::setCursorShape, VideoService::setCursorPosition};

void checkPortsAndVideo(const sim::Machine& machine, std::vector<std::string>& faults) {
    // Port writes from a source other than the program are passed over; the video calls below are
    // judged without such a filter.
    for (const sim::PortWrite& write : machine.record().all<sim::PortWrite>()) {
        if (write.source == sim::Source::Program &&
            std::find(std::begin(portsWritten), std::end(portsWritten), write.port) ==
                std::end(portsWritten)) {
            faults.push_back("port " + hex(write.port, 2) + " written");
        }
    }
    for (const sim::VideoCall& call : machine.record().all<sim::VideoCall>()) {
        if (std::find(std::begin(videoServices), std::end(videoServices), call.service) ==
            std::end(videoServices)) {
            faults.push_back("video service " + hex(call.service, 2));
        }
    }
}

// Real-mode address arithmetic, widened first so that the product keeps its upper bits: segment
// 0040h with offset 49h gives 0449h.
uint8_t biosByte(const sim::Machine& machine, uint16_t offset) {
    return machine.memoryByte(uint32_t{hardware::BiosData::segment} * 16 + offset);
}

// Around each command the block is cut down and then grown back to at least the size
// it had before: it has that size again when the next one is cut down, and at the
// end. Only a refusal by DOS, which the program cannot help, may leave it smaller.
void checkBlockGrownBack(const sim::Machine& machine, std::vector<std::string>& faults) {
    std::optional<uint32_t> block;  // as the last granted resize left it
    // The size before the latest resize request, granted or not. When a command directly follows
    // its cut-down, this is the size before the cut-down.
    std::optional<uint32_t> beforeResize;
    // What the block must have again after the latest command; empty until the first command,
    // which keeps judge silent.
    std::optional<uint32_t> beforeCommand;
    bool refused = false;
    unsigned commands = 0;
    auto judge = [&](std::optional<uint32_t> now) {
        if (beforeCommand && !refused && now.value_or(0) < *beforeCommand) {
            faults.push_back("memory block " + hex(now.value_or(0), 4) + " after command " +
                             std::to_string(commands) + ", before it " + hex(*beforeCommand, 4));
        }
    };
    for (const sim::DosCall& call : machine.record().all<sim::DosCall>()) {
        if (call.function == DosFunction::resizeBlock) {
            beforeResize = block;
            // Only an injected refusal excuses a smaller block. A request that fails because it
            // asks for too much leaves the size as it was and excuses nothing.
            refused = refused || call.faultInjected;
            if (!call.failed) {
                block = call.argument;
            }
        } else if (call.function == DosFunction::loadAndExecute) {
            // The previous command is judged before its figures are replaced, while the counter
            // still holds its number. With resizes to 9000h and 0300h and then a command,
            // beforeCommand becomes 9000h; if no resize follows, the final judgement compares
            // 0300h with it and reports.
            judge(beforeResize);
            beforeCommand = beforeResize;
            refused = false;
            ++commands;
        }
    }
    // No later cut-down follows the last command, so the size at the end of the run is judged
    // instead.
    judge(block);
}

}  // namespace

bool documentedDosCall(const sim::DosCall& call) {
    for (const DocumentedCall& documented : documentedCalls) {
        if (documented.function == call.function &&
            (documented.anySubfunction || documented.subfunction == call.subfunction)) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> cleanEndFaults(const sim::Machine& machine, const sim::RunResult& result) {
    std::vector<std::string> faults;
    for (const sim::DosCall& call : machine.record().all<sim::DosCall>()) {
        if (!documentedDosCall(call)) {
            faults.push_back("undocumented DOS request " + hex(call.function, 2) +
                             hex(call.subfunction, 2));
        }
    }
    checkScreenStores(machine, faults);
    checkPortsAndVideo(machine, faults);
    for (const sim::StrayStore& stray : machine.record().all<sim::StrayStore>()) {
        faults.push_back("stores outside the program's block at " + hex(stray.address, 5) + ", " +
                         std::to_string(stray.byteCount) + " bytes");
    }
    // A run cut short had no chance to put anything back, so the comparisons with the start would
    // report faults that are none.
    if (result.ending == sim::Ending::StoppedAtTick ||
        result.ending == sim::Ending::StoppedAtExec) {
        return faults;
    }
    if (!result.exited()) {
        faults.push_back("the run did not end through DOS");
        return faults;
    }
    // A wrong return code does not end the judging: the state checks below still add their lines.
    if (result.returnCode != 0) {
        faults.push_back("return code " + std::to_string(result.returnCode));
    }
    const auto now = machine.vectors();
    const auto& atStart = machine.vectorsAtStart();
    for (size_t vector = 0; vector < now.size(); ++vector) {
        if (now[vector] != atStart[vector]) {
            faults.push_back("vector " + hex(static_cast<unsigned>(vector), 2) +
                             " not as at start");
        }
    }
    for (uint16_t handle : machine.openHandles()) {
        faults.push_back("handle " + std::to_string(handle) + " left open");
    }
    if (machine.coprocessorControlWord() != machine.coprocessorControlWordAtStart()) {
        faults.push_back("coprocessor control word " + hex(machine.coprocessorControlWord(), 4) +
                         ", at start " + hex(machine.coprocessorControlWordAtStart(), 4));
    }
    checkBlockGrownBack(machine, faults);
    // The keep-screen bit is masked out for the comparison, since it may stand in the mode byte
    // without the mode being another one. The message shows the byte unmasked.
    if ((biosByte(machine, hardware::BiosData::videoMode) & ~hardware::keepScreenModeBit) !=
            machine.videoMode() ||
        biosByte(machine, hardware::BiosData::activePage) != machine.activePage()) {
        faults.push_back("video mode " + hex(biosByte(machine, hardware::BiosData::videoMode), 2) +
                         " page " + hex(biosByte(machine, hardware::BiosData::activePage), 2) +
                         ", at start " + hex(machine.videoMode(), 2) + " page " +
                         hex(machine.activePage(), 2));
    }
    if (!machine.interruptsEnabled()) {
        faults.push_back("interrupts left disabled");
    }
    const uint16_t startShape = machine.cursorShapeAtStart();
    if (machine.cursorShape() != startShape) {
        faults.push_back("cursor shape " + hex(machine.cursorShape(), 4) + ", at start " +
                         hex(startShape, 4));
    }
    // A cursor that was already switched off at start may stay hidden; only one that was showing
    // must be visible again.
    if ((startShape & hardware::cursorOffBit) == 0 && !machine.cursorVisible()) {
        faults.push_back("cursor hidden");
    }
    return faults;
}

}  // namespace support
