// DOS's requests about the system and the program: version, memory block, drive,
// directory, date, extended error, string output and the program's end.
#include <algorithm>
#include <cstring>

#include "platform/dos_functions.h"
#include "platform/services.h"
#include "platform/sim/dos.h"
#include "platform/sim/files.h"
#include "platform/sim/interrupts.h"
#include "platform/sim/pc.h"
#include "platform/sim/teletype.h"

namespace platform {

using namespace sim::detail;

namespace {

namespace Function = ::DosFunction;

constexpr uint8_t defaultDrive = 0;
constexpr uint8_t firstDos3Major = 3;
constexpr size_t directoryBufferBytes = 64;
constexpr size_t longestString = 0x10000;  // a string with no '$' runs through the segment

// Takes the bytes beyond the block again once the request has changed it.
class ScopedBlockGuard {
  public:
    explicit ScopedBlockGuard(Pc& pc) : pc_(pc) {}
    ~ScopedBlockGuard() { guardOutsideBlock(pc_); }
    ScopedBlockGuard(const ScopedBlockGuard&) = delete;
    ScopedBlockGuard& operator=(const ScopedBlockGuard&) = delete;

  private:
    Pc& pc_;
};

[[noreturn]] void endRun(sim::Ending ending, uint8_t returnCode) {
    throw RunEnd{ending, returnCode};
}

}  // namespace

DosVersion getDosVersion() {
    Pc& m = pc();
    DosRequest request(m, Function::getVersion);
    // DOS 1 does not know the request and leaves AL = 0.
    DosVersion version = m.config.dos.major >= 2 ? m.config.dos : DosVersion{0, 0};
    request.serveWithoutFailure(static_cast<uint16_t>((version.minor << 8) | version.major));
    return version;
}

DosReply resizeMemory(uint16_t paragraphs) {
    Pc& m = pc();
    DosRequest request(m, Function::resizeBlock);
    request.call.argument = paragraphs;
    // A refused resize reports in BX: the largest size with error 8, which for an
    // injected refusal is what the block already holds; BX as it was otherwise.
    request.injectedFailureValue = [&](uint16_t error) {
        return error == DosError::notEnoughMemory ? m.dos.blockParagraphs : paragraphs;
    };
    // What lay beyond the block must still be as DOS had it before the block changes.
    checkOutsideBlock(m);
    ScopedBlockGuard guard(m);
    return request.serve([&]() -> DosOutcome {
        if (paragraphs > m.config.memoryParagraphs) {
            // The largest size possible comes back instead of the error code.
            return {DosReply{true, m.config.memoryParagraphs}, DosError::notEnoughMemory};
        }
        m.dos.blockParagraphs = paragraphs;
        return DosReply{false, 0};
    });
}

uint8_t getCurrentDrive() {
    Pc& m = pc();
    DosRequest request(m, Function::currentDrive);
    request.serveWithoutFailure(driveC);
    return driveC;
}

DosReply getCurrentDirectory(uint8_t driveNumber, char* buffer64) {
    Pc& m = pc();
    DosRequest request(m, Function::currentDirectory);
    request.call.argument = driveNumber;
    return request.serve([&] {
        if (driveNumber != defaultDrive && driveNumber != driveC + 1) {
            return DosReply{true, DosError::invalidDrive};
        }
        bool otherDrive = false;
        std::string path = canonicalPath(m.files, ".", &otherDrive).substr(1);
        size_t length = std::min(path.size(), directoryBufferBytes - 1);
        std::memcpy(buffer64, path.data(), length);
        buffer64[length] = 0;
        request.call.text = path.substr(0, length);
        return DosReply{false, 0};
    });
}

DosDate getDate() {
    Pc& m = pc();
    DosRequest request(m, Function::getDate);
    request.serveWithoutFailure(m.config.date.year);
    return m.config.date;
}

uint16_t getExtendedError() {
    Pc& m = pc();
    DosRequest request(m, Function::extendedError);
    if (m.config.dos.major < firstDos3Major) {
        request.call.failed = true;  // DOS 2 does not know the request
        request.serveWithoutFailure(0);
        return 0;
    }
    request.serveWithoutFailure(m.dos.extendedError);
    return m.dos.extendedError;
}

void writeDosString(const char* dollarTerminated) {
    Pc& m = pc();
    DosRequest request(m, Function::writeString);
    size_t length = 0;
    while (length < longestString && dollarTerminated[length] != '$') {
        ++length;
    }
    request.call.text.assign(dollarTerminated, length);  // the '$' ends it and is not shown
    request.serveWithoutFailure(0);
    for (char byte : request.call.text) {
        teletypeOut(m, static_cast<uint8_t>(byte));
    }
}

void terminateProgram() {
    Pc& m = pc();
    DosRequest request(m, Function::terminate);
    request.serveWithoutFailure(0);
    endRun(sim::Ending::Terminated, 0);
}

void exitProgram(uint8_t returnCode) {
    Pc& m = pc();
    DosRequest request(m, Function::exit);
    request.call.argument = returnCode;
    if (!dosKnows(m, Function::exit)) {
        request.call.failed = true;  // DOS 1 would come back; this machine ends the run anyway
    }
    request.serveWithoutFailure(0);
    endRun(sim::Ending::Exited, returnCode);
}

}  // namespace platform
