// What the program holds from DOS and must answer for on every path: a handle DOS
// gave out, the real size of its memory block, and no more bytes of a read than the
// buffer it asked DOS to fill.
#include <gtest/gtest.h>

#include "platform/dos_functions.h"
#include "platform/sim/machine.h"
#include "runtime/memory_block.h"
#include "support.h"

namespace {

using support::row;

// A critical error during the open of RERADIZ.CTL that DOS answers with a handle
// all the same: the report names the critical error, and the handle is closed.
TEST(HandleFromDos, ClosedWhenTheOpenRaisesACriticalError) {
    sim::Machine machine;
    machine.addFile("\\RERADIZ.CTL", support::otherDayFile());
    machine.injectFault(sim::fault(DosFunction::open).raisesCriticalError(0x0002));
    machine.run();
    EXPECT_EQ(support::rowStart(machine, 2, 24), "Error 71 at pgm-ctr: 20 ");
    const auto opens = machine.record().dosCalls(DosFunction::open);
    ASSERT_EQ(opens.size(), 1u);
    ASSERT_FALSE(opens[0].failed);
    const auto closes = machine.record().dosCalls(DosFunction::close);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].handle, opens[0].result);
    EXPECT_TRUE(machine.openHandles().empty());
}

// A failed open gives no handle, so nothing is closed.
TEST(HandleFromDos, NothingClosedWhenTheOpenFails) {
    sim::Machine machine;
    machine.addFile("\\RERADIZ.CTL", support::otherDayFile());
    machine.injectFault(sim::fault(DosFunction::open).raisesCriticalError(0x0002).failsWith(21));
    machine.run();
    EXPECT_EQ(support::rowStart(machine, 2, 24), "Error 71 at pgm-ctr: 20 ");
    EXPECT_TRUE(machine.record().dosCalls(DosFunction::close).empty());
}

// DOS offers more than the block holds but then refuses it: the texts may use only
// what the block holds, 0x460 paragraphs: 256 bytes behind the image.
TEST(BlockSize, ArenaFromWhatTheBlockHoldsWhenTheGrowIsRefused) {
    struct Case {
        size_t dateBytes;
        std::string report;  // empty: the run reaches the closing screen
    };
    for (const Case& c : {Case{20000, "Error 7 at pgm-ctr: 50 "}, Case{100, ""}}) {
        SCOPED_TRACE(c.dateBytes);
        sim::Config config;
        config.blockParagraphs = 0x460;
        sim::Machine machine(config);
        machine.addFile("\\RERADIZ.CTL",
                        support::controlFile({"10", std::string(c.dateBytes, 'D').c_str(), "Y"}));
        machine.injectFault(sim::fault(DosFunction::resizeBlock).onCall(2).failsWith(8));
        machine.run();
        EXPECT_EQ(machine.blockParagraphs(), 0x460);
        if (c.report.empty()) {
            EXPECT_EQ(support::attribute(machine, 1, 1), support::whiteOnBlue);
        } else {
            EXPECT_EQ(support::rowStart(machine, 2, c.report.size()), c.report);
        }
        EXPECT_EQ(machine.record().count<sim::StrayStore>(), 0u);
    }
}

struct GrowCase {
    const char* name;
    std::vector<sim::DosFault> faults;
    uint16_t held;      // paragraphs in the block before the grow
    uint16_t expected;  // what growMemoryBlock says the block holds afterwards
    uint16_t block;     // what DOS says it holds
};

class GrowBack : public testing::TestWithParam<GrowCase> {};

TEST_P(GrowBack, ReportsWhatTheBlockHolds) {
    sim::Config config;
    config.blockParagraphs = GetParam().held;
    sim::Machine machine(config);
    for (const sim::DosFault& fault : GetParam().faults) {
        machine.injectFault(fault);
    }
    uint16_t grown = 0;
    machine.runWith([&] { grown = reradiz::growMemoryBlock(GetParam().held); });
    EXPECT_EQ(grown, GetParam().expected);
    EXPECT_EQ(machine.blockParagraphs(), GetParam().block);
}

const sim::DosFault resize = sim::fault(DosFunction::resizeBlock);

INSTANTIATE_TEST_SUITE_P(
    Refusals, GrowBack,
    testing::Values(
        GrowCase{"Granted", {}, 0x500, sim::defaultMemoryParagraphs, sim::defaultMemoryParagraphs},
        GrowCase{"SecondRefused", {resize.onCall(2).failsWith(8)}, 0x500, 0x500, 0x500},
        GrowCase{"SecondRefusedBlockDamaged", {resize.onCall(2).failsWith(7)}, 0x700, 0x700, 0x700},
        // Without error 8, BX is the FFFFh asked for, which fails again.
        GrowCase{"FirstFailsOtherwise", {resize.failsWith(9)}, 0x600, 0x600, 0x600}),
    support::CaseName{});

// 3Fh reports more than the 128 bytes asked for: the block holds 128, and the next
// one is read from the byte after them, so the date across the boundary is whole.
TEST(ReadCount, NeverTrustedPastWhatWasAsked) {
    sim::Machine machine;
    const std::string date = std::string(140, ' ') + "03-15-1991";
    machine.addFile("\\RERADIZ.CTL", support::controlFile({"0", date.c_str(), "N", "", "\\A"}));
    machine.injectFault(sim::fault(DosFunction::read).readsMoreThanAsked(60));
    machine.run();
    const auto moves = machine.record().dosCalls(DosFunction::movePointer);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves[0].argument, 128u);
    ASSERT_EQ(machine.execCalls().size(), 1u);  // the date matched: the reminder was shown
    EXPECT_EQ(machine.execCalls()[0].commandText(), "/C TYPE C:\\\\A");
}

}  // namespace
