// Virtual time: a program spinning on the tick counter jumps to the next tick
// boundary, and events on the way fire at their own times, in time order.
#include <gtest/gtest.h>

#include "platform/hardware.h"
#include "platform/services.h"
#include "platform/sim/machine.h"
#include "support.h"

namespace {

using support::spinTicks;

// Runs small lambdas in place of the program and checks how the simulated clock moves under them,
// and when queued keys and timer settings take effect. Start values and keys are set before
// runWith; the clock, the record and the keyboard buffer are read after it returns.
TEST(VirtualTime, SpinningLandsOnTheNextTickBoundary) {
    sim::Machine machine;
    uint16_t reads[3] = {};
    machine.runWith([&] {
        platform::readBiosByte(hardware::BiosData::shiftFlags);  // somewhere inside tick 0
        for (uint16_t& read : reads) {
            read = platform::readTickCounter();
        }
    });
    // The first repeat may be a loop taking its starting value; the second spins.
    EXPECT_EQ(reads[0], 0);
    EXPECT_EQ(reads[1], 0);
    EXPECT_EQ(reads[2], 1);
    EXPECT_EQ(machine.clock(), sim::clocksPerTick);
}

TEST(VirtualTime, EventsFireAtTheirTimesInTimeOrder) {
    sim::Machine machine;
    // The later key is queued first, so the order found below can come only from the times.
    machine.typeTextAt(sim::ticks(5.5), "a");
    machine.typeTextAt(sim::ticks(3.25), "b");
    machine.runWith([] { spinTicks(10); });
    std::vector<sim::Entry> keys;
    for (const sim::Entry& entry : machine.record().entries()) {
        if (std::holds_alternative<sim::InterruptCall>(entry.what))
            keys.push_back(entry);
    }
    ASSERT_EQ(keys.size(), 4u);  // make and break of each key
    EXPECT_EQ(keys[0].clock, sim::ticks(3.25));
    EXPECT_EQ(keys[2].clock, sim::ticks(5.5));
    // A buffer word holds the scan code in its high byte and the character in its low one: 0x3062
    // is b, 0x1E61 is a.
    EXPECT_EQ(machine.keyboardBuffer(), (std::vector<uint16_t>{0x3062, 0x1E61}));
}

TEST(VirtualTime, LongestCountdownPassesAndTheCounterWraps) {
    sim::Config config;
    // The low 16 bits of the count wrap after 16 ticks.
    config.tickCountAtStart = 0xFFF0;
    sim::Machine machine(config);
    // 18.2 ticks a second in whole numbers: 5963594 / 10 gives 596359, and the product still fits
    // in 32 bits.
    constexpr uint32_t countdownTicks = 32767u * 182u / 10u;  // 32767 seconds
    machine.runWith([] { spinTicks(countdownTicks); });
    EXPECT_EQ(machine.tickCount(), 0xFFF0u + countdownTicks);
}

TEST(VirtualTime, ReprogrammedTimerSetsTheTickLength) {
    sim::Config config;
    config.timerDivisorAtStart = 32768;  // left running twice as fast
    sim::Machine machine(config);
    uint64_t fastTickEnd = 0;
    machine.runWith([&] {
        spinTicks(1);
        fastTickEnd = machine.clock();
        // The command byte comes first, then the divisor's low and high bytes; a divisor of 0
        // means 65536 to the timer chip.
        platform::outPort(hardware::Port::timerCommand, hardware::timerChannel0Mode3);
        platform::outPort(hardware::Port::timerChannel0, 0);
        platform::outPort(hardware::Port::timerChannel0, 0);
        spinTicks(1);
    });
    EXPECT_EQ(fastTickEnd, 32768u);
    EXPECT_EQ(machine.record().programPortWrites(hardware::Port::timerChannel0),
              (std::vector<uint8_t>{0, 0}));
    EXPECT_GE(machine.clock() - fastTickEnd, sim::clocksPerTick);
    // The margin allows for the service calls between the two readings.
    EXPECT_LT(machine.clock() - fastTickEnd, sim::clocksPerTick + 8 * sim::serviceCostClocks);
}

TEST(VirtualTime, KeysWaitWhileInterruptsAreOff) {
    sim::Machine machine;
    machine.typeTextAt(sim::ticks(1), "x");
    bool waitingWhileOff = true;
    machine.runWith([&] {
        platform::disableInterrupts();
        spinTicks(3);
        // Sampled before interrupts come back on, since the key may arrive from then on.
        waitingWhileOff = platform::keystrokeWaiting();
        platform::enableInterrupts();
        spinTicks(1);
    });
    EXPECT_FALSE(waitingWhileOff);
    EXPECT_EQ(machine.keyboardBuffer(), (std::vector<uint16_t>{0x2D78}));
}

TEST(VirtualTime, StopAtTickEndsTheRunThere) {
    sim::Config config;
    config.stopAtTick = 40;
    sim::Machine machine(config);
    sim::RunResult result = machine.runWith([] { spinTicks(100); });
    EXPECT_EQ(result.ending, sim::Ending::StoppedAtTick);
    EXPECT_EQ(machine.tickCount(), 40u);
}

}  // namespace
