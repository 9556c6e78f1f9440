// The whole state of one simulated PC, and the machine the services act on while a
// run is under way.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/sim/clock.h"
#include "platform/sim/dos.h"
#include "platform/sim/files.h"
#include "platform/sim/interpreter.h"
#include "platform/sim/interrupts.h"
#include "platform/sim/keyboard.h"
#include "platform/sim/machine.h"
#include "platform/sim/memory.h"
#include "platform/sim/record.h"

namespace sim::detail {

struct Pc {
    explicit Pc(Config configuration);

    Config config;
    Memory memory;
    Clock clock;
    InterruptState interrupts;
    KeyboardState keyboard;
    FileSystem files;
    DosState dos;
    InterpreterState shell;
    Record record;
    CoreHooks hooks;
    std::vector<ExecCall> execCalls;
    std::array<platform::FarPointer, 256> vectorsAtStart{};
    uint8_t systemControlPort = 0x30;  // port 61h: speaker off, parity checks off
    uint16_t coprocessorWord = 0;
    uint16_t cursorShapeAtStart = 0;
};

// The machine whose run is under way; a service called outside a run is a fault
// of the caller.
Pc& pc();
void setCurrentPc(Pc* pc);

// Every service the program calls starts here: the machine under way, charged the
// service's clocks (which also ends a spin on the tick counter).
inline Pc& serviceCall() {
    Pc& machine = pc();
    chargeService(machine);
    return machine;
}

// Thrown to end a run; only Machine::runWith catches it.
struct RunEnd {
    Ending ending;
    uint8_t returnCode;
};

inline void note(Pc& pc, Happening what) {
    pc.record.add(pc.clock.now, std::move(what));
}

}  // namespace sim::detail
