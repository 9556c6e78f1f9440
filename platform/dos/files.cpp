// File requests through interrupt 21h. Names and buffers lie in our segment (DS).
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

constexpr uint8_t fromStartOfFile = 0x00;
constexpr uint8_t getDeviceInformationSubfunction = 0x00;
}  // namespace

DosReply openFile(const char* name, uint8_t accessCode) {
    DosRegisters registers = dosRequest(Function::open);
    // DOS takes the function number in AH and the access code in AL, so the code is merged into
    // the low byte. After a successful open AX holds the new handle.
    registers.ax = static_cast<uint16_t>(registers.ax | accessCode);
    registers.dx = offsetOf(name);
    const bool carry = dosCall(&registers);
    return replyOf(carry, registers, registers.ax);
}

DosReply getDeviceInformation(uint16_t handle) {
    DosRegisters registers = dosRequest(Function::deviceControl);
    registers.ax = static_cast<uint16_t>(registers.ax | getDeviceInformationSubfunction);
    registers.bx = handle;
    const bool carry = dosCall(&registers);
    // The device information word comes back in DX, not AX; its bit 7 tells a character device
    // from a disk file.
    return replyOf(carry, registers, registers.dx);
}

DosReply moveFilePointer(uint16_t handle, uint32_t offsetFromStart) {
    DosRegisters registers = dosRequest(Function::movePointer);
    registers.ax = static_cast<uint16_t>(registers.ax | fromStartOfFile);
    registers.bx = handle;
    // The offset travels in CX:DX, high half in CX: 0x12345 gives CX = 1 and DX = 0x2345.
    registers.cx = static_cast<uint16_t>(offsetFromStart >> 16);
    registers.dx = static_cast<uint16_t>(offsetFromStart);
    const bool carry = dosCall(&registers);
    // DOS also returns the new position in DX:AX, but 0 is handed on in its place.
    return replyOf(carry, registers, 0);
}

DosReply readFile(uint16_t handle, uint8_t* buffer, uint16_t byteCount) {
    DosRegisters registers = dosRequest(Function::read);
    registers.bx = handle;
    registers.cx = byteCount;
    registers.dx = offsetOf(buffer);
    const bool carry = dosCall(&registers);
    // AX counts the bytes read: fewer than byteCount near the end of a file, 0 at its end, both
    // with carry clear.
    return replyOf(carry, registers, registers.ax);
}

DosReply closeFile(uint16_t handle) {
    DosRegisters registers = dosRequest(Function::close);
    registers.bx = handle;
    const bool carry = dosCall(&registers);
    return replyOf(carry, registers, 0);
}

}  // namespace platform
