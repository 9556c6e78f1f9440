// Ports, the interrupt flag and the vector table as the program reaches them.
#include "platform/hardware.h"
#include "platform/services.h"
#include "platform/sim/clock.h"
#include "platform/sim/interrupts.h"
#include "platform/sim/pc.h"

namespace platform {

using namespace sim::detail;

namespace {

namespace Port = hardware::Port;

// What a read returns from a port that inPort does not model.
constexpr uint8_t floatingBus = 0xFF;

}  // namespace

// The service is charged before the port is looked at, so the value belongs to the time after the
// charge. Reads of ports not modelled are recorded too.
uint8_t inPort(uint16_t port) {
    Pc& m = serviceCall();
    uint8_t value = floatingBus;
    switch (port) {
        case Port::keyboardData:
            value = m.keyboard.dataPort;
            break;
        case Port::systemControl:
            value = m.systemControlPort;
            break;
        case Port::timerChannel0:
            value = readTimerPort(m);
            break;
        case Port::interruptMask:
            value = m.interrupts.controllerMask;
            break;
        case Port::interruptController:
            value = 0;
            break;
        default:
            break;
    }
    note(m, sim::PortRead{port, value});
    return value;
}

void outPort(uint16_t port, uint8_t value) {
    Pc& m = serviceCall();
    // Recorded before the write takes effect, so it stands ahead of anything the delivery of
    // events below may record.
    note(m, sim::PortWrite{port, value, sim::Source::Program});
    switch (port) {
        case Port::timerCommand:
        case Port::timerChannel0:
            writeTimerPort(m, port, value);
            break;
        case Port::systemControl:
            m.systemControlPort = value;
            break;
        case Port::interruptMask:
            // The new mask must be in place before delivery, so that events are judged by it and
            // not by the old one.
            m.interrupts.controllerMask = value;
            deliverDueEvents(m);
            break;
        case Port::interruptController:
            // Other commands to the controller are recorded but change nothing. The in-service
            // mark is cleared first, so delivery sees the keyboard interrupt as finished.
            if (value == hardware::endOfInterrupt) {
                m.interrupts.keyboardInService = false;
                deliverDueEvents(m);
            }
            break;
        default:
            break;
    }
}

void disableInterrupts() {
    Pc& m = serviceCall();
    m.interrupts.setByProgram(false);
    note(m, sim::InterruptFlag{false});
}

void enableInterrupts() {
    Pc& m = serviceCall();
    m.interrupts.setByProgram(true);
    note(m, sim::InterruptFlag{true});
    // Comes last, after the flag is set, so events that waited while interrupts were off can be
    // taken now.
    deliverDueEvents(m);
}

FarPointer getVector(uint8_t vector) {
    Pc& m = serviceCall();
    return m.memory.vector(vector);
}

void setVector(uint8_t vector, FarPointer handler) {
    Pc& m = serviceCall();
    // Read before the overwrite, so the record can show both the old and the new handler.
    FarPointer before = m.memory.vector(vector);
    m.memory.setVector(vector, handler);
    note(m, sim::VectorChange{vector, before, handler});
}

FarPointer hookEntry(uint8_t vector) {
    // Called for its effects alone: it charges the clocks and throws when no run is under way.
    serviceCall();
    return hookEntryFor(vector);
}

}  // namespace platform
