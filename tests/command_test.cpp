// Handing a command line to the interpreter and taking the machine back afterwards.
#include "console/command.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_functions.h"
#include "platform/hardware.h"
#include "platform/sim/machine.h"
#include "support.h"

namespace {

using support::row;

// A trigger-day run whose after-command is `command`, stopped after it unless
// `stop` is false.
sim::Config config(std::vector<std::string> environment = {"COMSPEC=C:\\COMMAND.COM"}) {
    // Only the environment differs from the default configuration. Tests that need more set
    // further fields on the result before they build their machine from it.
    sim::Config c;
    c.environment = std::move(environment);
    return c;
}

// The run first hands the interpreter a command for NOTES.TXT, then the after-command. With
// runAfter "N" the second is left out, so a test that looks at execCalls()[1] needs "Y".
void addFiles(sim::Machine& machine, const std::string& afterCommand, const char* runAfter = "Y") {
    // The quotes keep a command with a comma, such as ECHO hello, world, together as one field.
    // The joined string is a temporary that lives until the whole addFile statement ends, so its
    // c_str() holds for the call.
    machine.addFile(
        "\\RERADIZ.CTL",
        support::triggerDayFile("0", runAfter, ("\"" + afterCommand + "\"").c_str(), "NOTES.TXT"));
    machine.addFile("\\NOTES.TXT", "Reminder.\r\n");
}

TEST(CommandTail, EmptyTextIsCountZeroThenCarriageReturn) {
    reradiz::CommandTail tail{};
    // A null pointer is allowed here because the length is 0.
    reradiz::buildCommandTail(nullptr, 0, &tail);
    EXPECT_EQ(tail.count, 0);
    EXPECT_EQ(tail.bytes[0], 13);
    EXPECT_EQ(tail.bytes[1], 0);
}

TEST(CommandTail, HoldsAt124CharactersAndDropsTheRest) {
    // The lengths lie on both sides of the limit. At 124 the count is 127 with the prefix, the
    // carriage return stands in bytes[127] and the closing zero in bytes[128]; 125 and 256 must
    // give the same layout.
    for (size_t length : {1u, 123u, 124u, 125u, 256u}) {
        std::string command(length, 'a');
        // The marked last character shows where the text was cut: at length 124 the z is passed
        // on, at 125 it is dropped and the tail holds only a's.
        command.back() = 'z';
        reradiz::CommandTail tail{};
        reradiz::buildCommandTail(reinterpret_cast<const uint8_t*>(command.data()),
                                  static_cast<uint16_t>(length), &tail);
        size_t passed = std::min<size_t>(length, 124);
        EXPECT_EQ(tail.count, passed + 3) << length;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(tail.bytes), passed + 3),
                  "/C " + command.substr(0, passed));
        EXPECT_EQ(tail.bytes[3 + passed], 13);
        EXPECT_EQ(tail.bytes[4 + passed], 0);
    }
}

TEST(RunCommand, PassesTheTailAndTheParameterBlock) {
    sim::Machine machine;
    addFiles(machine, "ECHO hello, world");
    machine.run();
    ASSERT_EQ(machine.execCalls().size(), 2u);
    // Call 0 is the command that shows the text file; the after-command is call 1.
    const sim::ExecCall& call = machine.execCalls()[1];
    EXPECT_EQ(call.commandText(), "/C ECHO hello, world");
    // Three characters of "/C " and seventeen of the command; the carriage return is not counted.
    // The cast keeps a count above 127 from turning negative where char is signed.
    EXPECT_EQ(static_cast<uint8_t>(call.tail[0]), 20);
    EXPECT_EQ(call.block.firstFcb.offset, 0xFFFF);
    EXPECT_EQ(call.block.firstFcb.segment, 0xFFFF);
    EXPECT_EQ(call.block.secondFcb.offset, 0xFFFF);
    EXPECT_EQ(call.block.secondFcb.segment, 0xFFFF);
    // To DOS a zero here would mean that the child inherits the caller's environment; the program
    // is expected to name the segment itself.
    EXPECT_NE(call.block.environmentSegment, 0);
    EXPECT_TRUE(call.interpreterRan);
}

TEST(RunCommand, EmptyAfterCommandStartsTheInterpreterWithAnEmptyTail) {
    sim::Machine machine;
    addFiles(machine, "");
    EXPECT_EQ(machine.run().ending, sim::Ending::Exited);
    ASSERT_EQ(machine.execCalls().size(), 2u);
    // The length is given because the string starts with a zero byte, at which the plain
    // constructor would stop. An empty command also gets no "/C ", which would ask the interpreter
    // to run one command and leave.
    EXPECT_EQ(machine.execCalls()[1].tail, std::string("\0\r", 2));
}

struct ComspecCase {
    const char* name;
    std::vector<std::string> environment;
    std::string path;  // empty: error 5
};

class Comspec : public testing::TestWithParam<ComspecCase> {};

TEST_P(Comspec, FindsTheInterpreter) {
    const ComspecCase& c = GetParam();
    sim::Machine machine(config(c.environment));
    // The file must exist, or the load itself would fail and an error other than that of the
    // lookup would be reported.
    machine.addFile("\\DOS\\SHELL.COM", "stand-in");
    addFiles(machine, "ECHO x");
    machine.run();
    if (c.path.empty()) {
        EXPECT_TRUE(machine.execCalls().empty());
        // The report has 23 characters; the blank read as the 24th makes sure that the number ends
        // after 130.
        EXPECT_EQ(support::rowStart(machine, 2, 24), "Error 5 at pgm-ctr: 130 ");
    } else {
        ASSERT_FALSE(machine.execCalls().empty());
        EXPECT_EQ(machine.execCalls()[0].path, c.path);
    }
}

// The lookup takes the first entry whose name is exactly COMSPEC in capitals, directly followed by
// the equals sign, and skips blanks after it. C:\X.COM stands for the wrong choice in the cases
// that offer two entries.
INSTANTIATE_TEST_SUITE_P(
    Entries, Comspec,
    testing::Values(
        ComspecCase{"Plain", {"COMSPEC=C:\\DOS\\SHELL.COM"}, "C:\\DOS\\SHELL.COM"},
        ComspecCase{"BlanksAfterEquals", {"COMSPEC=   C:\\DOS\\SHELL.COM"}, "C:\\DOS\\SHELL.COM"},
        ComspecCase{"AfterOtherEntries",
                    {"PATH=C:\\DOS", "PROMPT=$P$G", "COMSPEC=C:\\DOS\\SHELL.COM"},
                    "C:\\DOS\\SHELL.COM"},
        ComspecCase{"FirstOneWins",
                    {"COMSPEC=C:\\DOS\\SHELL.COM", "COMSPEC=C:\\X.COM"},
                    "C:\\DOS\\SHELL.COM"},
        ComspecCase{"LongerNameIsNotIt",
                    {"COMSPECS=C:\\X.COM", "COMSPEC=C:\\DOS\\SHELL.COM"},
                    "C:\\DOS\\SHELL.COM"},
        ComspecCase{"LowerCaseIsNotFound", {"comspec=C:\\COMMAND.COM"}, ""},
        ComspecCase{"Missing", {"PATH=C:\\DOS"}, ""}, ComspecCase{"EmptyEnvironment", {}, ""}),
    support::CaseName());

TEST(RunCommand, MissingComspecTouchesNothingBeforeTheError) {
    sim::Machine machine(config({"PATH=C:\\"}));
    addFiles(machine, "ECHO x");
    machine.run();
    // Only the start-up's own resizes, and the vectors changed only at start and end.
    EXPECT_EQ(machine.record().dosCalls(DosFunction::resizeBlock).size(), 2u);
    // The coprocessor is reloaded right after the shrink when a command does start, so a count of
    // zero shows that the lookup failed before any of that preparation.
    EXPECT_EQ(machine.record().count<sim::CoprocessorInit>(), 0u);
    EXPECT_EQ(machine.record().count<sim::VectorChange>(), 32u);
}

// What happened around the first command, from the shrink before it, as a list of
// named events in order.
std::vector<std::string> story(const sim::Machine& machine) {
    const std::vector<sim::Entry>& entries = machine.record().entries();
    // The entry count means that no command has been found yet. The loop keeps moving the starting
    // point to the latest resize and stops at the first command, so the story opens with the
    // shrink made for it and not with those of the start-up.
    size_t exec = entries.size();
    size_t from = 0;
    for (size_t i = 0; i < entries.size() && exec == entries.size(); ++i) {
        if (const auto* call = std::get_if<sim::DosCall>(&entries[i].what)) {
            if (call->function == DosFunction::resizeBlock) {
                from = i;
            } else if (call->function == DosFunction::loadAndExecute) {
                exec = i;
            }
        }
    }
    std::vector<std::string> events;
    // Ten events reach from the shrink to the cursor being hidden again; whatever the run does
    // later is left out.
    for (size_t i = from; i < entries.size() && events.size() < 10; ++i) {
        const sim::Happening& what = entries[i].what;
        if (const auto* call = std::get_if<sim::DosCall>(&what)) {
            if (call->function == DosFunction::resizeBlock) {
                // A request for FFFFh paragraphs cannot be met: DOS refuses it and answers with
                // the largest size it could give, which the next resize then asks for.
                events.push_back(i == from                  ? "shrink"
                                 : call->argument == 0xFFFF ? "ask-all"
                                                            : "resize");
            } else if (call->function == DosFunction::loadAndExecute) {
                events.push_back("exec");
            }
        } else if (const auto* init = std::get_if<sim::CoprocessorInit>(&what)) {
            char word[8];
            snprintf(word, sizeof word, "%04X", init->controlWord);
            events.push_back(std::string("fpu ") + word);
        } else if (const auto* change = std::get_if<sim::VectorChange>(&what)) {
            // The critical-error vector has a name of its own, so that a change to it spoils the
            // expected list instead of vanishing among the others.
            if (change->vector == hardware::Vector::criticalError) {
                events.push_back("vector 24h touched");
            } else if (events.back() != "vectors") {
                events.push_back("vectors");
            }
        } else if (const auto* video = std::get_if<sim::VideoCall>(&what);
                   video && video->service == VideoService::setCursorShape) {
            // Only the bit that switches the cursor off is looked at; the shape itself does not
            // enter the story.
            events.push_back((video->value & hardware::cursorOffBit) ? "cursor hidden"
                                                                     : "cursor shown");
        }
    }
    return events;
}

TEST(RunCommand, MemoryHooksCoprocessorAndConsoleGoAndComeBackInOrder) {
    sim::Config c = config();
    c.stopAtExec = 2;
    sim::Machine machine(c);
    addFiles(machine, "ECHO x", "N");
    machine.run();
    // What is given up before the command is taken back after it: memory first, then the vectors,
    // the control word and the cursor. 1372h is the program's own control word; in 137Fh the six
    // exception mask bits are all set, so the command runs with coprocessor exceptions masked.
    std::vector<std::string> expected = {"shrink",   "fpu 137F",     "vectors", "cursor shown",
                                         "exec",     "ask-all",      "resize",  "vectors",
                                         "fpu 1372", "cursor hidden"};
    EXPECT_EQ(story(machine), expected);
    const sim::ExecCall& call = machine.execCalls()[0];
    // The expected table is the one at start with a single slot taken from the call itself.
    // Equality therefore proves that all other vectors were back while the command ran, and the
    // check after it proves that this one slot was not.
    EXPECT_EQ(call.vectors, [&] {
        auto atStart = machine.vectorsAtStart();
        atStart[hardware::Vector::criticalError] = call.vectors[hardware::Vector::criticalError];
        return atStart;
    }());
    EXPECT_NE(call.vectors[hardware::Vector::criticalError],
              machine.vectorsAtStart()[hardware::Vector::criticalError])
        << "the critical-error handler stays";
    EXPECT_EQ(call.cursorWord, 0x0000);
    // 10h paragraphs are 256 bytes, so the block must have been cut down to the image with less
    // than that behind it.
    EXPECT_LT(call.blockParagraphs, sim::simulatedImageParagraphs + 0x10)
        << "image and a few texts";
}

// Our own control word unmasks exceptions; the programs that run after us get the
// one they had before, whatever the run did with it in between.
TEST(RunCommand, TheProgramEndsWithTheControlWordFoundAtStart) {
    struct Case {
        uint16_t atStart;
        const char* runAfter;
        const char* afterCommand;
    } cases[] = {
        {0x037F, "Y", "ECHO x"},     // as a coprocessor starts
        {0x037F, "N", "ECHO x"},     // the TYPE command alone
        {0x027F, "Y", "ECHO x"},     // 53-bit precision, as some programs leave it
        {0x0F7F, "Y", "ECHO x"},     // rounding towards zero
        {0x1372, "Y", "ECHO x"},     // already our own
        {0x037F, "Y", "NOWHERE x"},  // an after-command the interpreter cannot find
    };
    for (const Case& c : cases) {
        sim::Config start = config();
        start.coprocessorControlWord = c.atStart;
        sim::Machine machine(start);
        addFiles(machine, c.afterCommand, c.runAfter);
        sim::RunResult result = machine.run();
        ASSERT_TRUE(result.exited());
        // Without a command the control word might never have been exchanged, and the comparison
        // below would prove nothing.
        EXPECT_GE(machine.execCalls().size(), 1u);
        EXPECT_EQ(machine.coprocessorControlWord(), c.atStart)
            << std::hex << c.atStart << " " << c.runAfter << " " << c.afterCommand;
    }
}

// The code with which DOS refuses the load, and the start of the report the program must make of
// it.
struct RefusalCase {
    uint16_t dosError;
    const char* report;
};

class LoadRefused : public testing::TestWithParam<RefusalCase> {};

TEST_P(LoadRefused, IsRaisedAfterEverythingIsBack) {
    sim::Machine machine;
    addFiles(machine, "ECHO x");
    // The fault strikes the load, not a resize, so nothing excuses a block that stays small
    // afterwards.
    machine.injectFault(sim::fault(DosFunction::loadAndExecute).failsWith(GetParam().dosError));
    sim::RunResult result = machine.run();
    EXPECT_EQ(result.returnCode, 0);
    // One character more than the report is read and must be blank, so a longer number cannot
    // pass: for "Error 242" ten characters are compared.
    EXPECT_EQ(support::rowStart(machine, 2, std::string(GetParam().report).size() + 1),
              std::string(GetParam().report) + " ");
    EXPECT_EQ(machine.blockParagraphs(), sim::defaultMemoryParagraphs);
    EXPECT_EQ(machine.vectors(), machine.vectorsAtStart());
    EXPECT_EQ(machine.coprocessorControlWord(), 0x037F) << "as found at start";
}

INSTANTIATE_TEST_SUITE_P(Codes, LoadRefused,
                         testing::Values(RefusalCase{2, "Error 53 at pgm-ctr: 130"},
                                         RefusalCase{3, "Error 76 at pgm-ctr: 130"},
                                         RefusalCase{5, "Error 75 at pgm-ctr: 130"},
                                         RefusalCase{8, "Error 7 at pgm-ctr: 130"},
                                         RefusalCase{10, "Error 242"},
                                         RefusalCase{11, "Error 51 at pgm-ctr: 130"}),
                         support::describedName([](const RefusalCase& c) {
                             // Test names may hold only letters, digits and underscores, so the
                             // DOS code names the case and not the report with its blanks and
                             // colon.
                             return "DosError" + std::to_string(c.dosError);
                         }));

TEST(RunCommand, InterpreterThatDoesNotExistIs53Or76) {
    struct Case {
        const char* comspec;
        const char* report;
    } cases[] = {{"COMSPEC=C:\\NOWHERE.COM", "Error 53 at pgm-ctr: 130"},
                 {"COMSPEC=C:\\NODIR\\COMMAND.COM", "Error 76 at pgm-ctr: 130"}};
    for (const Case& c : cases) {
        // No fault is injected here: the simulated DOS itself finds the file or its directory
        // missing, and the reports must equal those for the refusal codes 2 and 3 above.
        sim::Machine machine(config({c.comspec}));
        addFiles(machine, "ECHO x");
        machine.run();
        EXPECT_EQ(support::rowStart(machine, 2, 24), c.report) << c.comspec;
    }
}

TEST(RunCommand, CriticalErrorDecidesEvenWhenTheInterpreterRan) {
    sim::Machine machine;
    addFiles(machine, "ECHO x", "N");
    // The load succeeds and the interpreter runs, yet a critical error was raised on the way. That
    // error must be reported even though the call returned without one.
    machine.injectFault(sim::fault(DosFunction::loadAndExecute).raisesCriticalError(0x0002));
    machine.run();
    ASSERT_EQ(machine.execCalls().size(), 1u);
    EXPECT_TRUE(machine.execCalls()[0].interpreterRan);
    EXPECT_EQ(support::rowStart(machine, 2, 24), "Error 71 at pgm-ctr: 130");
}

TEST(RunCommand, CriticalErrorInsideTheCommandCounts) {
    sim::Machine machine;
    addFiles(machine, "FAULTY");
    // The error arises while the after-command is running, so it reaches the program only because
    // its critical-error handler stays installed during a command. The report names 160, where a
    // failure of the first command names 130.
    machine.scriptCommand("FAULTY", [](sim::Interpreter& interpreter, const std::string&) {
        interpreter.raiseCriticalError(0x000C);
    });
    machine.run();
    // The final line left the cursor on row 3: the report takes the row below.
    EXPECT_EQ(support::rowStart(machine, 4, 24), "Error 57 at pgm-ctr: 160");
}

TEST(RunCommand, WithoutTheShrinkTheInterpreterCouldNotLoad) {
    // The program holds all memory after start-up; only its own shrink lets DOS
    // find room for the interpreter.
    sim::Config c = config();
    // Image and interpreter fit together with 40h paragraphs, or 1024 bytes, to spare. A block
    // still holding all memory leaves the interpreter no room, while one cut down close to the
    // image does.
    c.memoryParagraphs = sim::simulatedImageParagraphs + sim::interpreterParagraphs + 0x40;
    sim::Machine machine(c);
    addFiles(machine, "ECHO x");
    EXPECT_EQ(machine.run().ending, sim::Ending::Exited);
    // Both commands must have been loaded, so the shrink has to work a second time after the block
    // was grown back.
    EXPECT_EQ(machine.execCalls().size(), 2u);
    EXPECT_EQ(row(machine, 18).substr(0, 21), "RERADIZ.EXE Rel 1.00 ");
}

}  // namespace
