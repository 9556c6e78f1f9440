// The clean-end check judges every run; here it is shown each fault it is there to
// find, made on purpose by a small stand-in program, so that a check that stopped
// looking would be noticed.
#include "tests/clean_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/hardware.h"
#include "platform/services.h"
#include "platform/sim/machine.h"
#include "tests/support.h"

namespace {

// The mask register of the interrupt controller: no business of the program's.
constexpr uint16_t interruptMaskPort = hardware::Port::interruptMask;
// Mode 1 in the BIOS mode byte, with 40 columns in the byte after it.
constexpr uint16_t mode1With40Columns = 0x2801;
// A control word with invalid operation, zero divide and overflow unmasked.
constexpr uint16_t unmaskedControlWord = 0x0332;
// The block cut down to this many paragraphs for a command and left so.
constexpr uint16_t cutDownBlock = 0x0300;

const char interpreterPath[] = "C:\\COMMAND.COM";
const uint8_t emptyTail[] = {0, '\r'};

// Takes all the memory DOS has, cuts the block down, runs the interpreter with an
// empty command, and ends.
void commandWithoutGrowingBack() {
    platform::resizeMemory(sim::defaultMemoryParagraphs);
    platform::resizeMemory(cutDownBlock);
    platform::ExecParameterBlock block{};
    block.environmentSegment = platform::environmentSegment();
    block.commandTail = platform::farAddress(emptyTail);
    platform::loadAndExecute(platform::farAddress(interpreterPath), &block);
}

struct Misdeed {
    const char* name;
    std::function<void()> before;  // what the stand-in does before it exits
    std::string fault;             // the line the check must give; empty: none
};

class CleanEndCheck : public testing::TestWithParam<Misdeed> {};

TEST_P(CleanEndCheck, FindsTheFault) {
    const Misdeed& c = GetParam();
    sim::Machine machine;
    const sim::RunResult result = machine.runWith([&] {
        c.before();
        platform::exitProgram(0);
    });
    const std::vector<std::string> faults = support::cleanEndFaults(machine, result);
    if (c.fault.empty()) {
        EXPECT_TRUE(faults.empty()) << faults.front();
        return;
    }
    EXPECT_NE(std::find(faults.begin(), faults.end(), c.fault), faults.end())
        << "found instead: " << (faults.empty() ? std::string("nothing") : faults.front());
}

INSTANTIATE_TEST_SUITE_P(
    Misdeeds, CleanEndCheck,
    testing::Values(
        Misdeed{"NothingWrong", [] {}, ""},
        Misdeed{"PortNotOfTheFour", [] { platform::outPort(interruptMaskPort, 0xFF); },
                "port 21 written"},
        Misdeed{"InterruptsLeftOff", [] { platform::disableInterrupts(); },
                "interrupts left disabled"},
        Misdeed{"ModeByteChanged",
                [] { platform::writeBiosWord(hardware::BiosData::videoMode, mode1With40Columns); },
                "video mode 01 page 00, at start 03 page 00"},
        Misdeed{"CoprocessorWordLeft", [] { platform::initCoprocessor(unmaskedControlWord); },
                "coprocessor control word 0332, at start 037F"},
        Misdeed{"BlockNotGrownBack", commandWithoutGrowingBack,
                "memory block 0300 after command 1, before it 9000"}),
    support::CaseName{});

}  // namespace
