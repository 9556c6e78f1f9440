/*
 * Keeps the simulated PC's time as a count of timer input clocks, which moves on only when a
 * service is charged or a caller advances it. The tick count is derived from that time and the
 * channel 0 divisor, then copied into the BIOS data area whenever time moves. Advancing stops at
 * each scheduled event on the way so that its interrupt runs at its own time, and ends the run by
 * throwing RunEnd when the stop or limit clock is reached.
 */
#include "platform/sim/clock.h"

#include <algorithm>

#include "platform/hardware.h"
#include "platform/sim/interrupts.h"
#include "platform/sim/pc.h"

namespace sim::detail {
namespace {

// A program that makes this many service calls is going nowhere.
constexpr uint64_t serviceCallLimit = 400'000'000;

uint64_t ticksSinceStart(const Clock& clock) {
    return clock.ticksAtPhase + (clock.now - clock.phaseClock) / clock.divisor;
}

}  // namespace

// The count wraps at ticksPerDay but the midnight flag is worked out from the unwrapped total, so
// once midnight has passed, each later update sets it again.
void showTickCounter(Pc& pc) {
    uint64_t total = pc.clock.countAtStart + ticksSinceStart(pc.clock);
    uint32_t count = biosTickCount(pc.clock);
    pc.memory.setBiosWord(BiosData::tickCounter, static_cast<uint16_t>(count));
    pc.memory.setBiosWord(BiosData::tickCounterHigh, static_cast<uint16_t>(count >> 16));
    pc.memory.setBiosByte(BiosData::midnightFlag, total >= ticksPerDay ? 1 : 0);
}

namespace {

// Ticks so far are banked at the old divisor before the phase restarts, or the new rate would be
// applied to time already past. The unfinished part of the current tick is dropped. A divisor of 0
// means 65536, which also keeps the divisions here from dividing by zero.
void setDivisor(Pc& pc, uint32_t divisor) {
    Clock& clock = pc.clock;
    clock.ticksAtPhase = ticksSinceStart(clock);
    clock.phaseClock = clock.now;
    clock.divisor = divisor == 0 ? hardware::ticksPerSecondDivisor : divisor;
}

// Counts down from the divisor: 250 clocks into a tick of 1000 reads 750. At the start of a 65536
// tick the cast gives 0.
uint16_t currentCount(const Clock& clock) {
    uint64_t into = (clock.now - clock.phaseClock) % clock.divisor;
    return static_cast<uint16_t>(clock.divisor - into);
}

bool deliverable(const Pc& pc, const ScheduledEvent& event) {
    if (event.kind == EventKind::ScanCode) {
        return keyboardCanInterrupt(pc);
    }
    // Even the non-maskable interrupt waits until no handler is running; only the interrupt flag
    // does not hold it back.
    if (pc.interrupts.depth > 0) {
        return false;
    }
    return event.value == hardware::Vector::nonMaskable || pc.interrupts.enabled();
}

}  // namespace

uint32_t biosTickCount(const Clock& clock) {
    return static_cast<uint32_t>((clock.countAtStart + ticksSinceStart(clock)) % ticksPerDay);
}

// Strictly after now, even on a boundary: phase 1000, divisor 100 and now 1200 give 1300.
uint64_t nextTickBoundary(const Clock& clock) {
    uint64_t done = (clock.now - clock.phaseClock) / clock.divisor;
    return clock.phaseClock + (done + 1) * clock.divisor;
}

void scheduleEvent(Clock& clock, ScheduledEvent event) {
    // The upper bound puts a new event behind those of the same clock, so they are delivered in
    // the order they were scheduled.
    auto later =
        std::upper_bound(clock.events.begin(), clock.events.end(), event.clock,
                         [](uint64_t at, const ScheduledEvent& other) { return at < other.clock; });
    clock.events.insert(later, event);
}

void chargeService(Pc& pc) {
    pc.clock.lastCallWasTickRead = false;
    if (++pc.clock.serviceCalls > serviceCallLimit) {
        throw RunEnd{Ending::TimeLimit, 0};
    }
    advanceBy(pc, serviceCostClocks);
}

// A loop such as "seen = read; while (read == seen)" reads the value it waits on
// once more at its top, so one repeat is not yet a spin; the second one is.
uint16_t readTickWord(Pc& pc) {
    Clock& clock = pc.clock;
    // Read before chargeService, which clears the flag so that any other charged call breaks a run
    // of tick reads.
    bool consecutive = clock.lastCallWasTickRead;
    chargeService(pc);
    uint16_t value = static_cast<uint16_t>(biosTickCount(clock));
    bool repeated = consecutive && value == clock.lastTickValue;
    // With the count standing at 5, the first read returns 5, the second marks a repeat and the
    // third jumps to the next tick and returns 6.
    if (repeated && clock.lastReadRepeated) {
        advanceTo(pc, nextTickBoundary(clock));
        value = static_cast<uint16_t>(biosTickCount(clock));
        repeated = false;
    }
    clock.lastCallWasTickRead = true;
    clock.lastTickValue = value;
    clock.lastReadRepeated = repeated;
    return value;
}

void advanceTo(Pc& pc, uint64_t target) {
    Clock& clock = pc.clock;
    uint64_t limit = std::min({target, clock.stopClock, clock.limitClock});
    while (clock.reached < clock.events.size() && clock.events[clock.reached].clock <= limit) {
        uint64_t at = clock.events[clock.reached].clock;
        // A handler run by an earlier event may have advanced the clock past this one; time never
        // goes back.
        if (at > clock.now) {
            clock.now = at;
            showTickCounter(pc);
        }
        // Counted as reached before delivery, which looks only at events below this index.
        ++clock.reached;
        deliverDueEvents(pc);
    }
    if (limit > clock.now) {
        clock.now = limit;
        showTickCounter(pc);
    }
    // Keys held back while interrupts were off or the last key was not yet ended.
    deliverDueEvents(pc);
    // Tested before the limit, so a run that meets both at once ends as StoppedAtTick.
    if (clock.now >= clock.stopClock) {
        throw RunEnd{Ending::StoppedAtTick, 0};
    }
    if (clock.now >= clock.limitClock) {
        throw RunEnd{Ending::TimeLimit, 0};
    }
}

void advanceBy(Pc& pc, uint64_t clocks) {
    advanceTo(pc, pc.clock.now + clocks);
}

void deliverDueEvents(Pc& pc) {
    Clock& clock = pc.clock;
    for (size_t i = clock.firstUndelivered; i < clock.reached; ++i) {
        ScheduledEvent& event = clock.events[i];
        if (event.delivered || !deliverable(pc, event)) {
            continue;
        }
        // Marked before the handler runs, since a handler that advances time comes back here and
        // would deliver it again.
        event.delivered = true;
        // A handler may schedule more events, which moves this one in memory.
        ScheduledEvent due = event;
        if (due.kind == EventKind::ScanCode) {
            keyboardInterrupt(pc, due.value);
        } else {
            raiseInterrupt(pc, due.value);
        }
    }
    // Only the delivered run at the front is skipped; a held event keeps its place and is tried
    // again on the next call.
    while (clock.firstUndelivered < clock.reached &&
           clock.events[clock.firstUndelivered].delivered) {
        ++clock.firstUndelivered;
    }
}

void writeTimerPort(Pc& pc, uint16_t port, uint8_t value) {
    Clock& clock = pc.clock;
    if (port == hardware::Port::timerCommand) {
        if ((value >> 6) != 0) {
            return;  // channels 1 and 2 drive no tick
        }
        // Bits 4 and 5 choose the bytes to follow: 36h gives 3, low then high. 0 freezes the count
        // for reading and leaves the access mode alone.
        uint8_t access = static_cast<uint8_t>((value >> 4) & 3);
        if (access == 0) {
            clock.latched = true;
            clock.latch = currentCount(clock);
            clock.latchHighNext = false;
            return;
        }
        clock.accessMode = access;
        clock.highByteNext = false;
        return;
    }
    switch (clock.accessMode) {
        case 1:
            setDivisor(pc, value);
            break;
        case 2:
            setDivisor(pc, static_cast<uint32_t>(value) << 8);
            break;
        default:
            if (!clock.highByteNext) {
                clock.lowByte = value;
                clock.highByteNext = true;
            } else {
                // The rate changes only with the second byte: 00h then 40h sets a divisor of
                // 4000h.
                setDivisor(pc, clock.lowByte | (static_cast<uint32_t>(value) << 8));
                clock.highByteNext = false;
            }
    }
}

// Reads alternate low and high byte. A latched count is held until its high byte is read, so both
// halves belong to the same moment.
uint8_t readTimerPort(Pc& pc) {
    Clock& clock = pc.clock;
    uint16_t count = clock.latched ? clock.latch : currentCount(clock);
    bool high = clock.latchHighNext;
    clock.latchHighNext = !high;
    if (high) {
        clock.latched = false;
    }
    return static_cast<uint8_t>(high ? count >> 8 : count);
}

}  // namespace sim::detail
