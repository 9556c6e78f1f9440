// The simulated BIOS keyboard handler: scan codes in, keystrokes in the BIOS buffer
// and shift flags out; and the program's hook before it on vector 09h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hardware.h"
#include "platform/services.h"
#include "platform/sim/machine.h"
#include "support.h"

namespace {

// Feeds timed key events to a simulated PC and checks what its keyboard interrupt leaves behind.
// Events are scheduled before runWith starts; the program inside then only spins on the tick
// counter, long enough for them to arrive. The results are read after the run from the keystroke
// buffer, the shift flags, the record and low memory. The last test puts a hook in front of the
// BIOS handler and counts its calls.
constexpr uint32_t breakFlagAddress =
    hardware::BiosData::segment * 16 + hardware::BiosData::breakFlag;

using support::spinTicks;

// A scan code with its top bit set is the release of that key, so 0x1E, 0x9E is one press and
// release. A buffered keystroke has the scan code in its high byte and the character in its low
// byte: 0x1E61 is key 0x1E giving 'a'.
struct KeyCase {
    const char* name;
    std::vector<uint8_t> scanCodes;
    std::vector<uint16_t> buffered;
    uint8_t shiftFlags;
};

class BiosKeyboard : public testing::TestWithParam<KeyCase> {};

TEST_P(BiosKeyboard, BuffersKeystrokesAndKeepsShiftFlags) {
    sim::Machine machine;
    machine.scanCodesAt(sim::ticks(1), GetParam().scanCodes);
    machine.runWith([] { spinTicks(3); });
    EXPECT_EQ(machine.keyboardBuffer(), GetParam().buffered);
    EXPECT_EQ(machine.shiftFlags(), GetParam().shiftFlags);
}

INSTANTIATE_TEST_SUITE_P(
    ScanCodes, BiosKeyboard,
    testing::Values(
        KeyCase{"Letter", {0x1E, 0x9E}, {0x1E61}, 0x00},
        KeyCase{"LeftShiftCapital", {0x2A, 0x1E, 0x9E, 0xAA}, {0x1E41}, 0x00},
        KeyCase{"RightShiftHeld", {0x36}, {}, 0x01},
        KeyCase{"CtrlAndAltHeld", {0x1D, 0x38}, {}, 0x0C},
        KeyCase{"CtrlC", {0x1D, 0x2E, 0xAE, 0x9D}, {0x2E03}, 0x00},
        KeyCase{"AltReleased", {0x38, 0xB8, 0x39, 0xB9}, {0x3920}, 0x00},
        KeyCase{"FunctionKey", {0x3B, 0xBB}, {0x3B00}, 0x00},
        KeyCase{"Enter", {0x1C, 0x9C}, {0x1C0D}, 0x00},
        KeyCase{"CtrlBreakEmptiesTheBuffer", {0x1E, 0x9E, 0x1D, 0x46, 0xC6, 0x9D}, {0x0000}, 0x00},
        KeyCase{"ScrollLockToggles", {0x46, 0xC6}, {}, 0x10}),
    [](const testing::TestParamInfo<KeyCase>& p) { return std::string(p.param.name); });

// The BIOS buffer is a ring of sixteen words, one of which stays free so that full and empty can
// be told apart. Of the sixteen letters typed, 'p' finds no room.
TEST(BiosKeyboardBuffer, HoldsFifteenKeystrokesAndBeepsAtTheSixteenth) {
    sim::Machine machine;
    machine.typeTextAt(sim::ticks(1), "abcdefghijklmnop");
    machine.runWith([] { spinTicks(3); });
    EXPECT_EQ(machine.keyboardBuffer().size(), 15u);
    EXPECT_EQ(machine.keyboardBuffer().back(), 0x186F);  // 'o'
    EXPECT_EQ(machine.record().count<sim::Bell>(), 1u);
}

TEST(BiosKeyboardBuffer, CtrlBreakSetsTheBreakFlag) {
    sim::Machine machine;
    machine.ctrlBreakAt(sim::ticks(1));
    machine.runWith([] { spinTicks(3); });
    EXPECT_EQ(machine.memoryByte(breakFlagAddress) & 0x80, 0x80);
}

TEST(KeyboardHook, PassedOnKeysReachTheBiosAndAnUnendedInterruptHoldsTheNext) {
    sim::Machine machine;
    machine.typeTextAt(sim::ticks(1), "ab");
    int hookCalls = 0;
    sim::CoreHooks hooks;
    // Swallows the make code of 'b' without ending the interrupt.
    hooks.keyboard = [&] {
        // The count is taken before the port is read, so swallowed keys are counted as well as
        // those passed on.
        ++hookCalls;
        return platform::inPort(hardware::Port::keyboardData) == 0x30
                   ? reradiz::KeyboardOutcome::Consumed
                   : reradiz::KeyboardOutcome::PassOn;
    };
    hooks.savedVector = [](uint8_t vector) { return sim::Machine::platformVector(vector); };
    machine.setHooks(hooks);
    machine.runWith([] {
        // The vector is set at the start of the run, before the keys arrive at tick 1, so the hook
        // sees the very first scan code.
        platform::setVector(hardware::Vector::keyboard,
                            platform::hookEntry(hardware::Vector::keyboard));
        spinTicks(3);
    });
    EXPECT_EQ(hookCalls, 3);  // a make, a break, b make; b break waits for the EOI
    // Only 'a' is buffered, since the BIOS handler never sees the make code of 'b'.
    EXPECT_EQ(machine.keyboardBuffer(), (std::vector<uint16_t>{0x1E61}));
}

}  // namespace
