// What the simulated PC adds to its record for the checks of a clean end: stores
// outside the program's block, and the step each DOS request came from.
#include <gtest/gtest.h>

#include "platform/dos_functions.h"
#include "platform/services.h"
#include "platform/sim/machine.h"
#include "runtime/run_state.h"

namespace {

constexpr uint32_t programBase = 0x10000;  // segment 1000h
constexpr uint16_t imageParagraphs = sim::simulatedImageParagraphs;

struct StoreCase {
    const char* name;
    uint16_t blockParagraphs;  // at start
    uint16_t growTo;           // 0: no resize before the store
    uint32_t offset;           // of the store from the start of spare memory
    bool stray;
};

class StoresOutsideBlock : public testing::TestWithParam<StoreCase> {};

TEST_P(StoresOutsideBlock, RecordedOnlyBeyondTheBlock) {
    const StoreCase& c = GetParam();
    sim::Config config;
    config.blockParagraphs = c.blockParagraphs;
    sim::Machine machine(config);
    machine.runWith([&] {
        if (c.growTo != 0) {
            platform::resizeMemory(c.growTo);
        }
        platform::spareMemory()[c.offset] = 0x5A;
        platform::spareMemory()[c.offset + 2] = 0x5A;
    });
    const auto strays = machine.record().all<sim::StrayStore>();
    if (!c.stray) {
        EXPECT_TRUE(strays.empty());
        return;
    }
    ASSERT_EQ(strays.size(), 1u);
    EXPECT_EQ(strays[0].address, programBase + imageParagraphs * 16u + c.offset);
    EXPECT_EQ(strays[0].byteCount, 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoresOutsideBlock,
    testing::Values(StoreCase{"InsideTheBlock", imageParagraphs + 1, 0, 0, false},
                    StoreCase{"LastBytesOfTheBlock", imageParagraphs + 1, 0, 13, false},
                    StoreCase{"FirstByteBeyond", imageParagraphs + 1, 0, 16, true},
                    StoreCase{"BeyondTheImageBlock", imageParagraphs, 0, 0, true},
                    StoreCase{"InsideOnceGrown", imageParagraphs, imageParagraphs + 2, 20, false},
                    StoreCase{"BeyondAfterAShrink", imageParagraphs + 4, imageParagraphs, 30,
                              true}),
    [](const testing::TestParamInfo<StoreCase>& p) { return std::string(p.param.name); });

TEST(DosRecord, EachRequestCarriesTheRunningStep) {
    sim::Machine machine;
    machine.runWith([] {
        reradiz::enterStep(30);
        platform::getDate();
        reradiz::enterStep(70);
        platform::getCurrentDrive();
    });
    EXPECT_EQ(machine.record().dosCalls(DosFunction::getDate).at(0).step, 30);
    EXPECT_EQ(machine.record().dosCalls(DosFunction::currentDrive).at(0).step, 70);
}

}  // namespace
