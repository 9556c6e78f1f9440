// Ports, the interrupt flag and the vector table as the program reaches them.
#include "platform/services.h"
#include "platform/sim/clock.h"
#include "platform/sim/interrupts.h"
#include "platform/sim/pc.h"

namespace platform {

using namespace sim::detail;

namespace {

namespace Port {
constexpr uint16_t controllerCommand = 0x20;
constexpr uint16_t controllerMask = 0x21;
constexpr uint16_t timerChannel0 = 0x40;
constexpr uint16_t timerCommand = 0x43;
constexpr uint16_t keyboardData = 0x60;
constexpr uint16_t systemControl = 0x61;
}  // namespace Port

constexpr uint8_t nonSpecificEndOfInterrupt = 0x20;
constexpr uint8_t floatingBus = 0xFF;

}  // namespace

uint8_t inPort(uint16_t port) {
    Pc& m = pc();
    chargeService(m);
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
        case Port::controllerMask:
            value = m.interrupts.controllerMask;
            break;
        case Port::controllerCommand:
            value = 0;
            break;
        default:
            break;
    }
    note(m, sim::PortRead{port, value});
    return value;
}

void outPort(uint16_t port, uint8_t value) {
    Pc& m = pc();
    chargeService(m);
    note(m, sim::PortWrite{port, value, sim::Source::Program});
    switch (port) {
        case Port::timerCommand:
        case Port::timerChannel0:
            writeTimerPort(m, port, value);
            break;
        case Port::systemControl:
            m.systemControlPort = value;
            break;
        case Port::controllerMask:
            m.interrupts.controllerMask = value;
            deliverDueEvents(m);
            break;
        case Port::controllerCommand:
            if (value == nonSpecificEndOfInterrupt) {
                m.interrupts.keyboardInService = false;
                deliverDueEvents(m);
            }
            break;
        default:
            break;
    }
}

void disableInterrupts() {
    Pc& m = pc();
    chargeService(m);
    m.interrupts.setByProgram(false);
    note(m, sim::InterruptFlag{false});
}

void enableInterrupts() {
    Pc& m = pc();
    chargeService(m);
    m.interrupts.setByProgram(true);
    note(m, sim::InterruptFlag{true});
    deliverDueEvents(m);
}

FarPointer getVector(uint8_t vector) {
    Pc& m = pc();
    chargeService(m);
    return m.memory.vector(vector);
}

void setVector(uint8_t vector, FarPointer handler) {
    Pc& m = pc();
    chargeService(m);
    FarPointer before = m.memory.vector(vector);
    m.memory.setVector(vector, handler);
    note(m, sim::VectorChange{vector, before, handler});
}

FarPointer hookEntry(uint8_t vector) {
    chargeService(pc());
    return hookEntryFor(vector);
}

}  // namespace platform
