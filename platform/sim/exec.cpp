// DOS load-and-execute (4B00h): the checks DOS makes before it starts a program, and
// the stand-in interpreter it starts.
#include <algorithm>

#include "platform/dos_functions.h"
#include "platform/services.h"
#include "platform/sim/dos.h"
#include "platform/sim/files.h"
#include "platform/sim/interpreter.h"
#include "platform/sim/interrupts.h"
#include "platform/sim/pc.h"
#include "platform/sim/video.h"

namespace sim {

std::string ExecCall::commandText() const {
    std::string text;
    for (size_t i = 1; i < tail.size() && tail[i] != '\r'; ++i) {
        text += tail[i];
    }
    return text;
}

}  // namespace sim

namespace platform {

using namespace sim::detail;

namespace {

constexpr size_t longestPath = 128;
constexpr size_t tailBytes = 128;  // what fits at PSP:80h

std::string readFarString(const Pc& m, FarPointer at) {
    std::string text;
    for (size_t i = 0; i < longestPath; ++i) {
        uint8_t byte =
            m.memory.readFar(FarPointer{static_cast<uint16_t>(at.offset + i), at.segment});
        if (byte == 0) {
            break;
        }
        text += static_cast<char>(byte);
    }
    return text;
}

// The count byte, the characters it counts and the CR after them.
std::string readCommandTail(const Pc& m, FarPointer at) {
    size_t length = std::min<size_t>(static_cast<size_t>(m.memory.readFar(at)) + 2, tailBytes);
    std::string tail;
    for (size_t i = 0; i < length; ++i) {
        tail += static_cast<char>(
            m.memory.readFar(FarPointer{static_cast<uint16_t>(at.offset + i), at.segment}));
    }
    return tail;
}

DosReply refusal(uint16_t error) {
    return DosReply{true, error};
}

DosReply load(Pc& m, size_t index) {
    const sim::ExecCall& call = m.execCalls[index];
    switch (lookUp(m.files, call.path).found) {
        case Found::NoPath:
            return refusal(DosError::pathNotFound);
        case Found::NoFile:
            return refusal(DosError::fileNotFound);
        case Found::Directory:
        case Found::Device:
            return refusal(DosError::accessDenied);
        case Found::File:
            break;
    }
    uint32_t freeParagraphs = m.config.memoryParagraphs > m.dos.blockParagraphs
                                  ? m.config.memoryParagraphs - m.dos.blockParagraphs
                                  : 0;
    if (freeParagraphs < sim::interpreterParagraphs) {
        return refusal(DosError::notEnoughMemory);
    }
    uint16_t environment = call.block.environmentSegment;
    if (environment != 0 && environment != Layout::environmentSegment) {
        return refusal(DosError::badEnvironment);
    }
    m.shell.loadFailure.reset();
    m.execCalls[index].interpreterRan = true;
    // The interpreter is loaded beyond the block: whatever the program left there
    // is found now, and what the interpreter leaves is not the program's doing.
    checkOutsideBlock(m);
    {
        // The started program runs with interrupts on, whatever the caller had.
        ScopedInterruptFlag enabled(m.interrupts, true);
        runInterpreter(m, call.commandText());
    }
    guardOutsideBlock(m);
    if (m.shell.loadFailure) {
        return refusal(*m.shell.loadFailure);
    }
    return DosReply{false, 0};
}

}  // namespace

DosReply loadAndExecute(FarPointer path, const ExecParameterBlock* block) {
    Pc& m = pc();
    DosRequest request(m, DosFunction::loadAndExecute, 0x00);
    sim::ExecCall call;
    call.path = readFarString(m, path);
    call.block = *block;
    call.tail = readCommandTail(m, block->commandTail);
    call.vectors = vectorTable(m);
    call.cursorWord = cursorWordOf(m.memory, m.config.activePage);
    call.cursorShape = m.memory.biosWord(BiosData::cursorShape);
    call.blockParagraphs = m.dos.blockParagraphs;
    call.clock = m.clock.now;
    request.call.text = call.path;
    m.execCalls.push_back(call);
    size_t index = m.execCalls.size() - 1;
    if (m.config.stopAtExec && m.execCalls.size() == *m.config.stopAtExec) {
        request.recordUnanswered();
        throw RunEnd{sim::Ending::StoppedAtExec, 0};
    }
    DosReply reply = request.serve([&] { return load(m, index); });
    m.execCalls[index].reply = reply;
    return reply;
}

}  // namespace platform
