/*
 * Carries an interrupt through the simulated vector table to whatever the stored far pointer
 * stands for. No code runs at these addresses: ownerOf turns the pointer back into a program hook
 * or a platform handler, and runHandler calls the matching C++ function. enterHandler wraps this
 * with interrupts off and the nesting depth counted, and hands back the action code that the
 * Ctrl+C and critical-error callers need. hookEntryFor and ownerOf must keep to the same address
 * formula.
 */
#include "platform/sim/interrupts.h"

#include "platform/hardware.h"
#include "platform/sim/keyboard.h"
#include "platform/sim/pc.h"

namespace sim::detail {
namespace {

namespace Vector = hardware::Vector;

constexpr uint8_t firstDosVector = Vector::programTerminate;
constexpr uint8_t lastDosVector = 0x3F;
constexpr uint16_t biosHandlersOffset = 0x1000;
constexpr uint16_t handlerSpacing = 0x10;
constexpr uint16_t hookEntryBytes = 4;
constexpr int chainLimit = 8;  // a chain longer than this loops back on itself

constexpr uint8_t keyboardRequestBit = 0x02;  // IRQ 1 in the controller's mask
constexpr uint8_t failRequest = 3;
constexpr uint8_t endProgramAction = 1;  // what DOS's own interrupt 23h handler asks for

bool ownedByDos(uint8_t vector) {
    return vector >= firstDosVector && vector <= lastDosVector;
}

bool numericVector(uint8_t vector) {
    return vector == Vector::divideError || vector == Vector::nonMaskable ||
           vector == Vector::overflow;
}

// The vector here can differ from the interrupt raised, since a vector may hold the address of
// another one's handler.
struct Owner {
    HandlerKind kind;
    uint8_t vector;  // whose stub or platform handler it is
};

bool same(platform::FarPointer a, platform::FarPointer b) {
    return a.offset == b.offset && a.segment == b.segment;
}

Owner ownerOf(platform::FarPointer handler) {
    uint16_t base = Layout::hookEntriesOffset;
    // Only the exact start of a four-byte entry counts: base + 36 is the hook for vector 9, base +
    // 37 is no hook.
    if (handler.segment == Layout::programSegment && handler.offset >= base &&
        handler.offset < base + 256 * hookEntryBytes &&
        (handler.offset - base) % hookEntryBytes == 0) {
        return Owner{HandlerKind::ProgramHook,
                     static_cast<uint8_t>((handler.offset - base) / hookEntryBytes)};
    }
    for (int v = 0; v < 256; ++v) {
        if (same(handler, platformHandler(static_cast<uint8_t>(v)))) {
            return Owner{HandlerKind::Platform, static_cast<uint8_t>(v)};
        }
    }
    return Owner{HandlerKind::Unknown, 0};
}

// Runs the handler at `handler` for interrupt `vector`; returns the action code a
// critical-error handler answers with.
uint8_t runHandler(Pc& pc, uint8_t vector, platform::FarPointer handler, uint16_t errorWord,
                   int chain) {
    Owner owner = ownerOf(handler);
    // Noted before the handler acts, so whatever the handler notes itself comes after it.
    note(pc, InterruptCall{vector, handler, owner.kind});
    // The first handler has chain 0, so nine handlers can run; the tenth is noted and then stopped
    // here.
    if (chain > chainLimit) {
        return failRequest;
    }
    if (owner.kind == HandlerKind::ProgramHook) {
        if (owner.vector == Vector::keyboard) {
            // Any outcome but PassOn ends the chain, and then biosKeyboardInterrupt does not run
            // to clear keyboardInService.
            if (pc.hooks.keyboard() == reradiz::KeyboardOutcome::PassOn) {
                return runHandler(pc, vector, pc.hooks.savedVector(Vector::keyboard), errorWord,
                                  chain + 1);
            }
        } else if (owner.vector == Vector::criticalError) {
            return pc.hooks.criticalError(errorWord);
        } else if (numericVector(owner.vector)) {
            pc.hooks.numericException();
        }
        // A hook without a branch above just returns; 0 from a Ctrl+C hook means the program goes
        // on.
        return 0;
    }
    if (owner.kind == HandlerKind::Platform) {
        if (owner.vector == Vector::keyboard) {
            biosKeyboardInterrupt(pc);
        } else if (owner.vector == Vector::criticalError) {
            // DOS's own handler would ask the user; with nobody to answer, fail.
            return failRequest;
        } else if (owner.vector == Vector::ctrlC) {
            return endProgramAction;
        }
    }
    return 0;
}

uint8_t enterHandler(Pc& pc, uint8_t vector, uint16_t errorWord) {
    ScopedInterruptFlag disabled(pc.interrupts, false);
    // An exception that leaves the handler skips the decrement, and the guard then leaves the flag
    // off as well.
    ++pc.interrupts.depth;
    uint8_t action = runHandler(pc, vector, pc.memory.vector(vector), errorWord, 0);
    --pc.interrupts.depth;
    return action;
}

}  // namespace

platform::FarPointer platformHandler(uint8_t vector) {
    // Vector 23h gives offset 230h in the DOS segment, vector 09h gives 1090h in the BIOS segment.
    if (ownedByDos(vector)) {
        return platform::FarPointer{static_cast<uint16_t>(vector * handlerSpacing),
                                    Layout::dosSegment};
    }
    return platform::FarPointer{static_cast<uint16_t>(biosHandlersOffset + vector * handlerSpacing),
                                Layout::biosSegment};
}

platform::FarPointer hookEntryFor(uint8_t vector) {
    return platform::FarPointer{
        static_cast<uint16_t>(Layout::hookEntriesOffset + vector * hookEntryBytes),
        Layout::programSegment};
}

std::array<platform::FarPointer, 256> vectorTable(const Pc& pc) {
    std::array<platform::FarPointer, 256> table{};
    for (int v = 0; v < 256; ++v) {
        table[v] = pc.memory.vector(static_cast<uint8_t>(v));
    }
    return table;
}

void installPlatformVectors(Pc& pc) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int v = 0; v < 256; ++v) {
        pc.memory.setVector(static_cast<uint8_t>(v), platformHandler(static_cast<uint8_t>(v)));
    }
}

// The interrupt flag is not asked here; for a key, keyboardCanInterrupt has to be asked
// beforehand.
void raiseInterrupt(Pc& pc, uint8_t vector) {
    enterHandler(pc, vector, 0);
}

bool ctrlCEndsProgram(Pc& pc) {
    return enterHandler(pc, Vector::ctrlC, 0) == endProgramAction;
}

void keyboardInterrupt(Pc& pc, uint8_t scanCode) {
    // Both are set before the handler runs: the BIOS handler reads the port and clears
    // keyboardInService, which would block further keys if it were set afterwards.
    pc.keyboard.dataPort = scanCode;
    pc.interrupts.keyboardInService = true;
    enterHandler(pc, Vector::keyboard, 0);
}

bool keyboardCanInterrupt(const Pc& pc) {
    return pc.interrupts.enabled() && !pc.interrupts.keyboardInService &&
           (pc.interrupts.controllerMask & keyboardRequestBit) == 0;
}

uint8_t raiseCriticalError(Pc& pc, uint16_t errorWord) {
    // Asked before the handler runs, since the handler could change the vector.
    bool answeredByProgram =
        ownerOf(pc.memory.vector(Vector::criticalError)).kind == HandlerKind::ProgramHook;
    uint8_t action = enterHandler(pc, Vector::criticalError, errorWord);
    note(pc, CriticalError{errorWord, action, answeredByProgram});
    return action;
}

}  // namespace sim::detail
