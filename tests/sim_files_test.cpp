// Drive C: of the simulated PC: a host folder and in-memory files, names matched
// without regard to case, and DOS's error codes for what is not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos_functions.h"
#include "platform/hardware.h"
#include "platform/services.h"
#include "platform/sim/machine.h"

namespace {

namespace fs = std::filesystem;

// A host folder with mixed-case names, as a Linux checkout would hold them.
class HostDrive : public testing::Test {
  protected:
    // Runs once per test suite, before its first test, so the cases share one set of host files
    // and must not change them.
    static void SetUpTestSuite() {
        folder() = fs::temp_directory_path() / ("sim_files_" + std::to_string(::getpid()));
        fs::create_directories(folder() / "Work");
        std::ofstream(folder() / "Work" / "Reradiz.ctl", std::ios::binary) << "host control";
        std::ofstream(folder() / "top.TXT", std::ios::binary) << "host top";
    }
    static void TearDownTestSuite() { fs::remove_all(folder()); }
    // A function-local static handed out by reference: the set-up assigns the path through it, and
    // the tests and the clean-up read the same object.
    static fs::path& folder() {
        static fs::path path;
        return path;
    }
};

struct OpenCase {
    const char* name;
    uint16_t error;  // 0: opens
    // Compared as a prefix of what was read. An empty text matches any content, which suits a file
    // that only has to open, and it is not looked at when an error is expected.
    const char* firstBytes;
};

class OpenOnDrive : public HostDrive, public testing::WithParamInterface<OpenCase> {};

// Opens one name on a drive that mixes a host folder with a file held in memory, and reads the
// start of what it finds. The replies are kept outside the lambda and checked after the run.
TEST_P(OpenOnDrive, FindsTheFileOrGivesDosError) {
    sim::Config config;
    config.driveFolder = folder().string();
    // Names without a leading backslash start here, in the host folder Work, so RERADIZ.CTL finds
    // Work/Reradiz.ctl and ..\TOP.txt finds top.TXT one level up.
    config.currentDirectory = "\\WORK";
    sim::Machine machine(config);
    machine.addFile("\\Data\\Item.txt", "memory item");
    const OpenCase& c = GetParam();
    platform::DosReply opened{};
    std::string bytes;
    machine.runWith([&] {
        opened = platform::openFile(c.name, 0);
        if (!opened.failed) {
            uint8_t buffer[128];
            platform::DosReply read = platform::readFile(opened.value, buffer, sizeof buffer);
            // The meaning of value depends on the call: a handle after a successful open, the
            // number of bytes after a read, and the error code when an open failed.
            bytes.assign(reinterpret_cast<char*>(buffer), read.value);
        }
    });
    if (c.error != 0) {
        EXPECT_TRUE(opened.failed);
        EXPECT_EQ(opened.value, c.error);
    } else {
        ASSERT_FALSE(opened.failed) << "error " << opened.value;
        EXPECT_EQ(bytes.substr(0, std::string(c.firstBytes).size()), c.firstBytes);
    }
}

// Error 2 is a missing file in a folder that exists. Error 3 is a path that cannot be followed: a
// missing folder, a file used as a folder, or a drive that is not there. Error 5 is a folder
// opened as if it were a file.
INSTANTIATE_TEST_SUITE_P(
    Names, OpenOnDrive,
    testing::Values(OpenCase{"RERADIZ.CTL", 0, "host control"},
                    OpenCase{"c:reradiz.ctl", 0, "host control"},
                    OpenCase{"C:\\WORK\\RERADIZ.CTL", 0, "host control"},
                    OpenCase{"..\\TOP.txt", 0, "host top"},
                    OpenCase{"\\data\\ITEM.TXT", 0, "memory item"},
                    OpenCase{"\\COMMAND.COM", 0, ""}, OpenCase{"MISSING.TXT", 2, ""},
                    OpenCase{"\\NOPE\\RERADIZ.CTL", 3, ""}, OpenCase{"\\TOP.TXT\\X", 3, ""},
                    OpenCase{"D:\\TOP.TXT", 3, ""}, OpenCase{"\\WORK", 5, ""}));

TEST(DosFaults, NthCallFailsAndExtendedErrorFollows) {
    sim::Machine machine;
    machine.addFile("\\A.TXT", "a");
    // The reply's code and the extended error differ, 5 and 32, so the checks can tell which of
    // the two a call gave.
    machine.injectFault(sim::fault(DosFunction::open).onCall(2).failsWith(5).withExtendedError(32));
    platform::DosReply first{}, second{};
    uint16_t extended = 0;
    machine.runWith([&] {
        first = platform::openFile("A.TXT", 0);
        second = platform::openFile("A.TXT", 0);
        extended = platform::getExtendedError();
    });
    EXPECT_FALSE(first.failed);
    EXPECT_TRUE(second.failed);
    EXPECT_EQ(second.value, 5);
    EXPECT_EQ(extended, 32);
    std::vector<sim::DosCall> opens = machine.record().dosCalls(DosFunction::open);
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[1].occurrence, 2u);  // the call the fault was aimed at
    EXPECT_TRUE(opens[1].faultInjected);
    EXPECT_FALSE(opens[0].faultInjected);
}

// The hook is reached through the interrupt vector, so the lambda installs it before the read that
// the fault strikes. The hook's answer 0 is DOS's "ignore", and the read then completes.
TEST(DosFaults, CriticalErrorReachesTheHookAndTheCallStillSucceeds) {
    sim::Machine machine;
    machine.addFile("\\A.TXT", "a");
    machine.injectFault(sim::fault(DosFunction::read).raisesCriticalError(0x0002));
    // Starts at a value the fault does not use, so a hook that was never called cannot pass the
    // check.
    uint16_t seen = 0xFFFF;
    sim::CoreHooks hooks;
    hooks.criticalError = [&](uint16_t errorWord) {
        seen = errorWord;
        return uint8_t{0};
    };
    machine.setHooks(hooks);
    platform::DosReply read{};
    machine.runWith([&] {
        platform::setVector(hardware::Vector::criticalError,
                            platform::hookEntry(hardware::Vector::criticalError));
        platform::DosReply opened = platform::openFile("A.TXT", 0);
        uint8_t buffer[4];
        read = platform::readFile(opened.value, buffer, sizeof buffer);
    });
    EXPECT_EQ(seen, 0x0002);
    EXPECT_FALSE(read.failed);
    // The file holds one byte, so the read gives 1 although the buffer has room for 4.
    EXPECT_EQ(read.value, 1);
}

// The hook notes the byte at the keyboard port at each interrupt and passes the key on. Passing on
// needs the vector that was there before, which savedVector supplies as the platform's own, so the
// BIOS handler still sees the keys.
TEST(DosFaults, CtrlBreakDuringACallGoesThroughTheVectorInstalledThen) {
    sim::Machine machine;
    machine.injectFault(sim::fault(DosFunction::getVersion).withCtrlBreak());
    std::vector<uint8_t> seen;
    sim::CoreHooks hooks;
    hooks.keyboard = [&] {
        seen.push_back(platform::inPort(hardware::Port::keyboardData));
        return reradiz::KeyboardOutcome::PassOn;
    };
    hooks.savedVector = [](uint8_t vector) { return sim::Machine::platformVector(vector); };
    machine.setHooks(hooks);
    machine.runWith([] {
        platform::setVector(hardware::Vector::keyboard,
                            platform::hookEntry(hardware::Vector::keyboard));
        platform::disableInterrupts();  // DOS works with interrupts on all the same
        platform::getDosVersion();
    });
    // Ctrl down, Break down, Break up, Ctrl up. A release is the key's code with bit 7 set: 0x46
    // becomes 0xC6 and 0x1D becomes 0x9D.
    EXPECT_EQ(seen, (std::vector<uint8_t>{0x1D, 0x46, 0xC6, 0x9D}));
    EXPECT_EQ(machine.keyboardBuffer(), (std::vector<uint16_t>{0x0000}));  // the BIOS's own break
    EXPECT_FALSE(machine.interruptsEnabled());  // as the program left them before the call
}

struct FailureCase {
    const char* name;
    sim::DosFault fault;
    // What a refused resize leaves in BX: with error 8 the largest size, which is
    // what the block already holds; with any other error the size asked for.
    uint16_t value;
    uint16_t reported;  // what 59h gives afterwards
};

class InjectedFailure : public testing::TestWithParam<FailureCase> {};

// Asks for a resize that the fault replaces, then calls 59h straight after it, because 59h reports
// on the last error. A resize carried out in spite of the fault would show as a block of 0x100
// paragraphs.
TEST_P(InjectedFailure, RepliesInsteadOfTheWorkAndSets59h) {
    sim::Machine machine;
    machine.injectFault(GetParam().fault);
    platform::DosReply reply{};
    uint16_t reported = 0;
    machine.runWith([&] {
        reply = platform::resizeMemory(0x100);
        reported = platform::getExtendedError();
    });
    EXPECT_TRUE(reply.failed);
    EXPECT_EQ(reply.value, GetParam().value);
    EXPECT_EQ(reported, GetParam().reported);
    EXPECT_EQ(machine.blockParagraphs(), sim::defaultMemoryParagraphs);  // the work was not done
    ASSERT_EQ(machine.record().dosCalls(DosFunction::resizeBlock).size(), 1u);
    EXPECT_TRUE(machine.record().dosCalls(DosFunction::resizeBlock)[0].faultInjected);
}

// Without an extended error 59h repeats the call's own code, 8. With both, the extended one wins:
// 9, not 7. An extended error alone is enough to make the call fail.
INSTANTIATE_TEST_SUITE_P(
    Builders, InjectedFailure,
    testing::Values(
        FailureCase{"ErrorAlone", sim::fault(DosFunction::resizeBlock).failsWith(8),
                    sim::defaultMemoryParagraphs, 8},
        FailureCase{"ErrorAndExtended",
                    sim::fault(DosFunction::resizeBlock).failsWith(7).withExtendedError(9), 0x100,
                    9},
        FailureCase{"ExtendedAlone", sim::fault(DosFunction::resizeBlock).withExtendedError(9),
                    0x100, 9}),
    [](const testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

// Opening by handle came with DOS 2, so version 1.0 turns the call down before the fault is looked
// at. The call is still recorded, but no critical error is raised and the fault does not count as
// injected.
TEST(DosRequests, Dos1AnswersANewerFunctionBeforeAnyFaultIsApplied) {
    sim::Config config;
    config.dos = platform::DosVersion{1, 0};
    sim::Machine machine(config);
    machine.addFile("\\A.TXT", "a");
    machine.injectFault(sim::fault(DosFunction::open).raisesCriticalError(0x0002));
    platform::DosReply opened{};
    machine.runWith([&] { opened = platform::openFile("A.TXT", 0); });
    EXPECT_TRUE(opened.failed);
    EXPECT_EQ(opened.value, 1);  // invalid function
    EXPECT_EQ(machine.record().count<sim::CriticalError>(), 0u);
    EXPECT_FALSE(machine.record().dosCalls(DosFunction::open).at(0).faultInjected);
}

}  // namespace
