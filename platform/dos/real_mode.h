// What the DOS implementation of the services shares: the machine's fixed
// addresses and the few instruction sequences that reach DOS, the BIOS and memory
// outside our own segment. Those sequences are assembly routines (machine.S): the
// C++ of this folder is compiled like the core, for a 16-bit target whose own
// instructions never reach the PC's, and calls them by their plain names. They
// take their arguments in AX, DX and CX (in that order) and return in AX, or in
// AX (low word) and DX (high word).
#pragma once

#include <stdint.h>

#include "platform/hardware.h"
#include "platform/services.h"

namespace platform::dos {

// The registers of an interrupt 21h request, before and after. DS and ES stay our
// segment, which is where every buffer and name of the program lies. SI is only
// read by the one request that takes it (47h, the directory buffer).
struct DosRegisters {
    uint16_t ax;
    uint16_t bx;
    uint16_t cx;
    uint16_t dx;
    uint16_t si;
};

// The registers of an interrupt 10h request, before and after.
struct VideoRegisters {
    uint16_t ax;
    uint16_t bx;
    uint16_t cx;
    uint16_t dx;
};

}  // namespace platform::dos

extern "C" {
// Issues interrupt 21h with the given registers and stores them back as DOS left
// them. Returns DOS's carry flag: set on a failed request.
bool dosCall(platform::dos::DosRegisters* registers);
// Issues interrupt 10h with the given registers and stores them back.
void dosVideoCall(platform::dos::VideoRegisters* registers);
// Interrupt 16h, services 01h (true when a keystroke waits) and 00h.
bool dosKeystrokeWaiting();
uint16_t dosReadKeystroke();

uint16_t dosOurSegment();  // DS, which is also CS and SS
uint8_t dosPeekByte(uint16_t segment, uint16_t offset);
uint16_t dosPeekWord(uint16_t segment, uint16_t offset);
void dosPokeWord(uint16_t segment, uint16_t offset, uint16_t value);
void dosFillWords(uint16_t segment, uint16_t offset, uint16_t wordCount, uint16_t value);
// Upwards, lowest address first.
void dosCopyWords(uint16_t segment, uint16_t toOffset, uint16_t fromOffset, uint16_t wordCount);

// The far address in the vector table's entry, offset in the low word.
uint32_t dosGetVector(uint8_t vector);
void dosSetVector(uint8_t vector, uint16_t offset, uint16_t segment);

uint8_t dosInPort(uint16_t port);
void dosOutPort(uint16_t port, uint8_t value);
void dosDisableInterrupts();
void dosEnableInterrupts();

// The coprocessor's control word and, after FNINIT, its status word, each stored
// over `unstored`: without a coprocessor the word comes back as it was given.
uint16_t dosStoreControlWord(uint16_t unstored);
uint16_t dosInitAndStoreStatus(uint16_t unstored);
void dosLoadControlWord(uint16_t control);
void dosInitWithControlWord(uint16_t control);

// Function 4B00h (exec.S): the path at pathSegment:pathOffset, the parameter block
// in our segment. Returns AX in the low word and the carry flag in the high word.
uint32_t dosLoadAndExecute(uint16_t pathOffset, uint16_t pathSegment, uint16_t blockOffset);
}

namespace platform::dos {

constexpr uint16_t vectorTableSegment = 0x0000;
constexpr uint16_t biosDataSegment = hardware::BiosData::segment;

inline DosRegisters dosRequest(uint8_t function) {
    return DosRegisters{static_cast<uint16_t>(function << 8), 0, 0, 0, 0};
}

inline DosReply replyOf(bool carry, const DosRegisters& registers, uint16_t successValue) {
    if (carry)
        return DosReply{true, registers.ax};
    return DosReply{false, successValue};
}

inline uint16_t offsetOf(const void* object) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(object));
}

}  // namespace platform::dos
