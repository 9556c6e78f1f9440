// Machines the program could be hurt by: a small starting block, a control file
// that DOS calls a device, an environment without its closing empty entry. (A read
// that reports more than was asked for is in resources_test.cpp.)
#include <gtest/gtest.h>

#include "platform/dos_functions.h"
#include "platform/sim/machine.h"
#include "support.h"

namespace {

using support::rowStart;

// The block DOS loaded the program into is smaller than DOS could give: the start
// grows it to all there is, and the run is the ordinary one.
TEST(SmallStartingBlock, GrownToAllDosCanGive) {
    sim::Config config;
    config.blockParagraphs = sim::simulatedImageParagraphs;
    sim::Machine machine(config);
    machine.addFile("\\RERADIZ.CTL", support::triggerDayFile("1", "Y", "ECHO after"));
    machine.addFile("\\NOTES.TXT", "Backup.\r\n");
    machine.run();
    const auto resizes = machine.record().dosCalls(DosFunction::resizeBlock);
    ASSERT_GE(resizes.size(), 2u);
    EXPECT_EQ(resizes[1].argument, sim::defaultMemoryParagraphs);
    EXPECT_FALSE(resizes[1].failed);
    ASSERT_EQ(machine.execCalls().size(), 2u);
    EXPECT_TRUE(machine.execCalls()[1].interpreterRan);
    EXPECT_EQ(support::attribute(machine, 1, 1), support::whiteOnBlue);  // the closing screen
}

// DOS has no more than the image itself: no room for any text, so the first step
// that needs one, capturing the start directory, reports error 7.
TEST(SmallStartingBlock, NoRoomBeyondTheImageIsError7AtTheFirstText) {
    sim::Config config;
    config.memoryParagraphs = sim::simulatedImageParagraphs;
    sim::Machine machine(config);
    machine.addFile("\\RERADIZ.CTL", support::otherDayFile());
    machine.run();
    EXPECT_EQ(rowStart(machine, 2, 23), "Error 7 at pgm-ctr: 10 ");
    EXPECT_EQ(machine.record().count<sim::StrayStore>(), 0u);
}

// 44h says RERADIZ.CTL is a character device: it cannot be positioned, so every
// block is read as it comes, without 42h, and the values are the same.
TEST(ControlFileAsDevice, ReadBlockAfterBlockWithoutPositioning) {
    sim::Machine machine;
    const std::string padded = std::string(300, ' ') + "03-15-1991";
    machine.addFile("\\RERADIZ.CTL",
                    support::controlFile({"0", padded.c_str(), "N", "", "\\NOTES.TXT"}));
    machine.injectFault(sim::fault(DosFunction::deviceControl).reportsCharacterDevice());
    machine.run();
    EXPECT_TRUE(machine.record().dosCalls(DosFunction::movePointer).empty());
    EXPECT_EQ(machine.record().dosCalls(DosFunction::read).size(), 3u);
    ASSERT_EQ(machine.execCalls().size(), 1u);
    EXPECT_EQ(machine.execCalls()[0].commandText(), "/C TYPE C:\\\\NOTES.TXT");
}

struct EnvironmentCase {
    const char* name;
    std::vector<std::string> entries;
    std::string report;  // empty: the TYPE command runs
};

class UnclosedEnvironment : public testing::TestWithParam<EnvironmentCase> {};

// The last entry runs on into the rest of the block: a COMSPEC before it is still
// found, and without one the search ends with error 5 at the TYPE command's step.
TEST_P(UnclosedEnvironment, ComspecFoundOrError5) {
    const EnvironmentCase& c = GetParam();
    sim::Config config;
    config.environment = c.entries;
    config.environmentClosed = false;
    sim::Machine machine(config);
    machine.addFile("\\RERADIZ.CTL", support::triggerDayFile("0", "N"));
    machine.run();
    if (c.report.empty()) {
        ASSERT_EQ(machine.execCalls().size(), 1u);
        EXPECT_EQ(machine.execCalls()[0].path, "C:\\COMMAND.COM");
    } else {
        EXPECT_TRUE(machine.execCalls().empty());
        EXPECT_EQ(rowStart(machine, 2, c.report.size()), c.report);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, UnclosedEnvironment,
    testing::Values(EnvironmentCase{"ComspecFirst", {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\"}, ""},
                    EnvironmentCase{"ComspecAlone", {"COMSPEC=C:\\COMMAND.COM"}, ""},
                    EnvironmentCase{
                        "NoComspec", {"PATH=C:\\", "PROMPT=$P$G"}, "Error 5 at pgm-ctr: 130 "},
                    EnvironmentCase{"NoEntries", {}, "Error 5 at pgm-ctr: 130 "}),
    support::CaseName{});

}  // namespace
