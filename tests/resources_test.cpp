// What the program holds from DOS and must answer for on every path: a handle DOS
// gave out, the real size of its memory block, and no more bytes of a read than the
// buffer it asked DOS to fill.
#include <gtest/gtest.h>

#include "platform/dos_functions.h"
#include "platform/sim/machine.h"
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

}  // namespace
