// Load-and-execute and the stand-in command interpreter: what DOS refuses, and what
// the interpreter writes as teletype output.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/services.h"
#include "platform/sim/machine.h"

namespace {

// Runs DOS program loading on a simulated PC through one helper, execute, which lays out a command
// tail, resizes the program's memory block and asks DOS to load the interpreter. The tests first
// prepare a machine with files, memory or key events, then call execute inside runWith, so that
// the request comes from a running program. Afterwards they read the DOS reply, the recorded exec
// calls and the screen rows.
constexpr uint16_t comspecValueOffset = 8;  // behind "COMSPEC=" in the first entry
constexpr uint16_t noFcb = 0xFFFF;

// A count byte, the text, and a carriage return that the count leaves out. With 130 bytes the text
// may have at most 128 characters, a limit callers of execute must keep.
struct Tail {
    uint8_t bytes[130];
};

// Starts the interpreter named by the default environment with this command text.
platform::DosReply execute(const std::string& commandText, uint16_t blockParagraphs = 0x0400) {
    static Tail tail;
    tail.bytes[0] = static_cast<uint8_t>(commandText.size());
    std::memcpy(tail.bytes + 1, commandText.data(), commandText.size());
    tail.bytes[commandText.size() + 1] = '\r';
    // The block has to be resized before the load, because the interpreter needs free memory above
    // it. A block that still fills all memory makes the load fail with error 8, as the case
    // BlockNotShrunk shows.
    platform::resizeMemory(blockParagraphs);
    platform::ExecParameterBlock block{platform::environmentSegment(),
                                       platform::farAddress(&tail),
                                       {noFcb, noFcb},
                                       {noFcb, noFcb}};
    return platform::loadAndExecute(
        platform::FarPointer{comspecValueOffset, platform::environmentSegment()}, &block);
}

struct CommandCase {
    const char* name;
    const char* commandText;
    const char* firstRow;
};

class Interpreter : public testing::TestWithParam<CommandCase> {};

TEST_P(Interpreter, CarriesOutTheCommandLine) {
    sim::Machine machine;
    // The literal is in two pieces because a hex escape takes every hex digit that follows:
    // "\x1ACD" would be read as one escape, not as Ctrl+Z followed by CD.
    machine.addFile("\\SHORT.TXT",
                    "AB\x1A"
                    "CD");
    platform::DosReply reply{};
    machine.runWith([&] { reply = execute(GetParam().commandText); });
    EXPECT_FALSE(reply.failed);
    ASSERT_EQ(machine.execCalls().size(), 1u);
    EXPECT_EQ(machine.execCalls()[0].commandText(), GetParam().commandText);
    EXPECT_TRUE(machine.execCalls()[0].interpreterRan);
    std::string expected = GetParam().firstRow;
    // Comparing all 80 columns also proves that nothing follows the text, such as the CD behind
    // the Ctrl+Z.
    EXPECT_EQ(machine.rowText(0), expected + std::string(80 - expected.size(), ' '));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Interpreter,
    testing::Values(CommandCase{"Echo", "/C ECHO hello there", "hello there"},
                    CommandCase{"TypeStopsAtCtrlZ", "/C TYPE \\short.txt", "AB"},
                    CommandCase{"TypeMissingFile", "/C TYPE \\NONE.TXT", "File not found"},
                    CommandCase{"UnknownCommand", "/C CHKDSK", "Bad command or file name"},
                    CommandCase{"EmptyTail", "", ""}),
    [](const testing::TestParamInfo<CommandCase>& p) { return std::string(p.param.name); });

// Thirty line ends from row 0 would put the cursor on row 30. Row 24 is the last, so the screen
// scrolls six times: L1 to L6 are lost, L7 is on top, L30 is on row 23 and the cursor waits on the
// blank row 24.
TEST(InterpreterOutput, TypeScrollsAllTwentyFiveRows) {
    sim::Machine machine;
    std::string lines;
    for (int n = 1; n <= 30; ++n) {
        lines += "L" + std::to_string(n) + "\r\n";
    }
    machine.addFile("\\LONG.TXT", lines);
    machine.putText(0, 0, "prompt", 0x07);
    machine.runWith([] { execute("/C TYPE \\LONG.TXT"); });
    EXPECT_EQ(machine.rowText(0).substr(0, 4), "L7  ");
    EXPECT_EQ(machine.rowText(23).substr(0, 4), "L30 ");
    EXPECT_EQ(machine.rowText(24), std::string(80, ' '));
    EXPECT_EQ(machine.cursorWord(), 24 << 8);
}

struct LoadCase {
    const char* name;
    uint16_t memoryParagraphs;
    uint16_t blockParagraphs;
    const char* comspec;
    bool failed;
    uint16_t error;
};

class LoadAndExecute : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadAndExecute, RefusesWhatDosRefuses) {
    const LoadCase& c = GetParam();
    sim::Config config;
    config.memoryParagraphs = c.memoryParagraphs;
    config.environment = {std::string("COMSPEC=") + c.comspec};
    sim::Machine machine(config);
    // Adding this file also makes the directory \DOS exist, so MissingFile gets error 2 for the
    // file while MissingDirectory gets error 3 for the path.
    machine.addFile("\\DOS\\SHELL.COM", "MZ");
    platform::DosReply reply{};
    machine.runWith([&] { reply = execute("/C ECHO x", c.blockParagraphs); });
    EXPECT_EQ(reply.failed, c.failed);
    if (c.failed) {
        EXPECT_EQ(reply.value, c.error);
    }
    EXPECT_EQ(machine.execCalls().at(0).interpreterRan, !c.failed);
}

// This must stay a constant expression: the braces of LoadCase accept 0x9000 - room, an int, as a
// uint16_t only when its value is known at compile time.
constexpr uint16_t room = sim::interpreterParagraphs;

INSTANTIATE_TEST_SUITE_P(
    Refusals, LoadAndExecute,
    testing::Values(
        LoadCase{"BlockNotShrunk", 0x9000, 0x9000, "C:\\COMMAND.COM", true, 8},
        LoadCase{"JustEnoughRoom", 0x9000, 0x9000 - room, "C:\\COMMAND.COM", false, 0},
        LoadCase{"OneParagraphShort", 0x9000, 0x9000 - room + 1, "C:\\COMMAND.COM", true, 8},
        LoadCase{"OtherInterpreterOnDrive", 0x9000, 0x0400, "c:\\dos\\shell.com", false, 0},
        LoadCase{"MissingFile", 0x9000, 0x0400, "C:\\DOS\\NONE.COM", true, 2},
        LoadCase{"MissingDirectory", 0x9000, 0x0400, "C:\\NONE\\COMMAND.COM", true, 3}),
    [](const testing::TestParamInfo<LoadCase>& p) { return std::string(p.param.name); });

TEST(ScriptedCommand, TakesTimeWhileKeysGoThroughTheInstalledVector) {
    sim::Machine machine;
    machine.scriptCommand("chkdsk", [](sim::Interpreter& shell, const std::string& arguments) {
        shell.printLine("checking " + arguments);
        shell.waitTicks(50);
        shell.printLine("done");
    });
    // Tick 20 falls inside the command's wait of 50 ticks. The wait still runs to its end, and the
    // break shows only at the next printLine, where ^C stands in place of "done".
    machine.ctrlBreakAt(sim::ticks(20));
    machine.runWith([] { execute("/C CHKDSK /F"); });
    // With the BIOS on vector 09h, Ctrl+Break ends the command at its next output.
    EXPECT_EQ(machine.rowText(0).substr(0, 11), "checking /F");
    EXPECT_EQ(machine.rowText(1).substr(0, 4), "^C  ");
    EXPECT_GE(machine.clock(), sim::ticks(50));
}

}  // namespace
