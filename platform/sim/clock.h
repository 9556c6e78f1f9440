// Virtual time: the timer's input clock, channel 0 of the timer and the BIOS tick
// counter it drives, and the events scheduled along it. Waiting costs no real time:
// a program that spins on the tick counter is moved on to the next tick at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/hardware.h"

namespace sim::detail {

struct Pc;

constexpr uint32_t ticksPerDay = 0x1800B0;  // where the BIOS counter wraps at midnight

enum class EventKind : uint8_t { ScanCode, Interrupt };

struct ScheduledEvent {
    uint64_t clock = 0;
    EventKind kind = EventKind::ScanCode;
    uint8_t value = 0;  // the scan code, or the vector
    bool delivered = false;
};

struct Clock {
    uint64_t now = 0;
    uint32_t countAtStart = 0;
    // Channel 0 counts `divisor` input clocks per tick, from `phaseClock` on, when
    // `ticksAtPhase` ticks had already passed since the start.
    uint32_t divisor = hardware::ticksPerSecondDivisor;
    uint64_t phaseClock = 0;
    uint64_t ticksAtPhase = 0;
    // Programming of channel 0 through ports 43h and 40h.
    uint8_t accessMode = 3;  // 1 low byte, 2 high byte, 3 low then high
    bool highByteNext = false;
    uint8_t lowByte = 0;
    bool latched = false;
    uint16_t latch = 0;
    bool latchHighNext = false;

    std::vector<ScheduledEvent> events;  // in time order
    size_t reached = 0;                  // events before this index are due
    size_t firstUndelivered = 0;

    bool lastCallWasTickRead = false;
    uint16_t lastTickValue = 0;
    bool lastReadRepeated = false;  // the last read gave the value of the one before
    uint64_t serviceCalls = 0;
    uint64_t stopClock = std::numeric_limits<uint64_t>::max();
    uint64_t limitClock = std::numeric_limits<uint64_t>::max();
};

// Ticks of the BIOS counter since midnight, as 0040:006C holds them.
uint32_t biosTickCount(const Clock& clock);
uint64_t nextTickBoundary(const Clock& clock);
// Puts the counter, as virtual time has it now, into the BIOS data area.
void showTickCounter(Pc& pc);

void scheduleEvent(Clock& clock, ScheduledEvent event);

// Every service call starts here: it costs its clocks and ends a tick-counter spin.
void chargeService(Pc& pc);
// Reads the counter's low word; a program spinning on it is moved to the next tick.
uint16_t readTickWord(Pc& pc);
void advanceTo(Pc& pc, uint64_t clock);
void advanceBy(Pc& pc, uint64_t clocks);
// Delivers every due event that can be delivered now, in time order.
void deliverDueEvents(Pc& pc);

void writeTimerPort(Pc& pc, uint16_t port, uint8_t value);
uint8_t readTimerPort(Pc& pc);

}  // namespace sim::detail
