// DOS requests through interrupt 21h, other than files and load-and-execute.
#include "platform/dos/real_mode.h"
#include "platform/dos_functions.h"
#include "platform/services.h"

namespace platform {

using dos::callDos;
using dos::DosRegisters;
using dos::dosRequest;
using dos::offsetOf;
using dos::replyOf;

namespace {
namespace Function = ::DosFunction;
}  // namespace

DosVersion getDosVersion() {
    DosRegisters registers = dosRequest(Function::getVersion);
    callDos(registers);
    return DosVersion{static_cast<uint8_t>(registers.ax), static_cast<uint8_t>(registers.ax >> 8)};
}

DosReply resizeMemory(uint16_t paragraphs) {
    // ES, the block to resize, is our own segment: the block begins at the PSP.
    DosRegisters registers = dosRequest(Function::resizeBlock);
    registers.bx = paragraphs;
    callDos(registers);
    if (!registers.carry)
        return DosReply{false, 0};
    // The caller wants the largest size DOS could give, which comes in BX with
    // error 8. Damaged control blocks (7, 9) grant nothing.
    return DosReply{true, registers.ax == DosError::notEnoughMemory ? registers.bx : uint16_t{0}};
}

uint8_t getCurrentDrive() {
    DosRegisters registers = dosRequest(Function::currentDrive);
    callDos(registers);
    return static_cast<uint8_t>(registers.ax);
}

DosReply getCurrentDirectory(uint8_t driveNumber, char* buffer64) {
    DosRegisters registers = dosRequest(Function::currentDirectory);
    registers.dx = driveNumber;
    // The one request that takes SI: the buffer, in our segment (DS).
    uint16_t si = offsetOf(buffer64);
    asm volatile("int %[dos]"
                 : "+a"(registers.ax), "+b"(registers.bx), "+c"(registers.cx), "+d"(registers.dx),
                   "+S"(si), "=@ccc"(registers.carry)
                 : [dos] "i"(hardware::Vector::dos)
                 : "memory", "cc", "edi");
    return replyOf(registers, 0);
}

DosDate getDate() {
    DosRegisters registers = dosRequest(Function::getDate);
    callDos(registers);
    return DosDate{registers.cx, static_cast<uint8_t>(registers.dx >> 8),
                   static_cast<uint8_t>(registers.dx)};
}

uint16_t getExtendedError() {
    DosRegisters registers = dosRequest(Function::extendedError);
    // BX = 0 selects the DOS 3 form. The call also overwrites CX, DX, SI, DI, BP,
    // DS and ES.
    asm volatile(
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "pushl %%ebp\n\t"
        "int %[dos]\n\t"
        "popl %%ebp\n\t"
        "popw %%es\n\t"
        "popw %%ds"
        : "+a"(registers.ax), "+b"(registers.bx), "+c"(registers.cx), "+d"(registers.dx)
        : [dos] "i"(hardware::Vector::dos)
        : "memory", "cc", "esi", "edi");
    return registers.ax;
}

void writeDosString(const char* dollarTerminated) {
    DosRegisters registers = dosRequest(Function::writeString);
    registers.dx = offsetOf(dollarTerminated);
    callDos(registers);
}

void terminateProgram() {
    // Function 00h finds the PSP through CS, which is the PSP segment here.
    DosRegisters registers = dosRequest(Function::terminate);
    callDos(registers);
    __builtin_unreachable();
}

void exitProgram(uint8_t returnCode) {
    DosRegisters registers = dosRequest(Function::exit);
    registers.ax = static_cast<uint16_t>(registers.ax | returnCode);
    callDos(registers);
    __builtin_unreachable();
}

}  // namespace platform
