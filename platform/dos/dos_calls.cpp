// DOS requests through interrupt 21h, other than files and load-and-execute.
#include "platform/dos/real_mode.h"
#include "platform/dos_functions.h"
#include "platform/services.h"

namespace platform {

using dos::DosRegisters;
using dos::dosRequest;
using dos::offsetOf;
using dos::replyOf;

namespace {
namespace Function = ::DosFunction;
}  // namespace

DosVersion getDosVersion() {
    DosRegisters registers = dosRequest(Function::getVersion);
    dosCall(&registers);
    return DosVersion{static_cast<uint8_t>(registers.ax), static_cast<uint8_t>(registers.ax >> 8)};
}

DosReply resizeMemory(uint16_t paragraphs) {
    // ES, the block to resize, is our own segment: the block begins at the PSP.
    DosRegisters registers = dosRequest(Function::resizeBlock);
    registers.bx = paragraphs;
    if (!dosCall(&registers))
        return DosReply{false, 0};
    // The caller wants the largest size DOS could give, which comes in BX with
    // error 8. Damaged control blocks (7, 9) grant nothing.
    return DosReply{true, registers.ax == DosError::notEnoughMemory ? registers.bx : uint16_t{0}};
}

uint8_t getCurrentDrive() {
    DosRegisters registers = dosRequest(Function::currentDrive);
    dosCall(&registers);
    return static_cast<uint8_t>(registers.ax);
}

DosReply getCurrentDirectory(uint8_t driveNumber, char* buffer64) {
    DosRegisters registers = dosRequest(Function::currentDirectory);
    registers.dx = driveNumber;
    // The one request that takes SI: the buffer, in our segment (DS).
    registers.si = offsetOf(buffer64);
    const bool carry = dosCall(&registers);
    return replyOf(carry, registers, 0);
}

DosDate getDate() {
    DosRegisters registers = dosRequest(Function::getDate);
    dosCall(&registers);
    return DosDate{registers.cx, static_cast<uint8_t>(registers.dx >> 8),
                   static_cast<uint8_t>(registers.dx)};
}

uint16_t getExtendedError() {
    // BX = 0 selects the DOS 3 form. The call also overwrites CX, DX, SI, DI, BP,
    // DS and ES, which dosCall puts back.
    DosRegisters registers = dosRequest(Function::extendedError);
    dosCall(&registers);
    return registers.ax;
}

void writeDosString(const char* dollarTerminated) {
    DosRegisters registers = dosRequest(Function::writeString);
    registers.dx = offsetOf(dollarTerminated);
    dosCall(&registers);
}

void terminateProgram() {
    // Function 00h finds the PSP through CS, which is the PSP segment here.
    DosRegisters registers = dosRequest(Function::terminate);
    dosCall(&registers);
    __builtin_unreachable();
}

void exitProgram(uint8_t returnCode) {
    DosRegisters registers = dosRequest(Function::exit);
    registers.ax = static_cast<uint16_t>(registers.ax | returnCode);
    dosCall(&registers);
    __builtin_unreachable();
}

}  // namespace platform
