// The same scenarios on the simulated PC and in DOSBox: on every cell the program
// itself writes, both machines must show the same character and attribute, and they
// must agree on the cursor, the return code and the vectors given back. A failure
// here means one machine models DOS, the BIOS or the screen differently.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/hardware.h"
#include "platform/sim/machine.h"
#include "tests/dosbox/exe_header.h"
#include "tests/dosbox/screen_checks.h"

namespace dosbox {
namespace {

namespace fs = std::filesystem;

// DOSBox's shell is Z:\COMMAND.COM; the simulated PC has only drive C:, so its
// stand-in interpreter is found there under the same name.
const std::string simInterpreter = "C:\\COMMAND.COM";
// The error word CAPTURE /C hands interrupt 24h.
constexpr uint16_t driveNotReady = 0x0002;

struct SimOutcome {
    Capture capture;
    std::optional<Capture> duringAfterCommand;  // what CAPTURE /S would have saved
    sim::RunResult result;
    std::vector<uint64_t> execClocks;  // when each load-and-execute call was made
    size_t keysWaiting = 0;            // in the BIOS keyboard buffer at the end
};

uint32_t packed(platform::FarPointer p) {
    return static_cast<uint32_t>(p.segment) << 16 | p.offset;
}

// The simulated machine's state in the form CAPTURE.EXE saves DOSBox's.
Capture snapshot(const sim::Machine& machine) {
    Capture c;
    c.header.magic = capture::magic;
    c.header.videoMode = machine.videoMode();
    c.header.activePage = machine.activePage();
    c.header.columns = machine.columns();
    c.header.biosCursorWord = machine.cursorWord();
    c.header.cursorRow = static_cast<uint8_t>(machine.cursorWord() >> 8);
    c.header.cursorColumn = static_cast<uint8_t>(machine.cursorWord());
    c.header.cursorShape = machine.cursorShape();
    const auto now = machine.vectors();
    const auto atStart = machine.vectorsAtStart();
    for (int v = 0; v < capture::vectorCount; ++v) {
        c.header.vectorsBefore[v] = packed(atStart[static_cast<size_t>(v)]);
        c.header.vectorsAfter[v] = packed(now[static_cast<size_t>(v)]);
    }
    for (uint8_t row = 0; row < capture::screenRows; ++row) {
        for (uint8_t column = 0; column < machine.columns(); ++column) {
            const sim::Cell cell = machine.cell(row, column);
            c.cells.push_back(static_cast<uint16_t>(cell.attribute << 8 | cell.character));
        }
    }
    return c;
}

platform::DosDate dateOf(const std::string& text) {
    return platform::DosDate{static_cast<uint16_t>(std::stoi(text.substr(0, 4))),
                             static_cast<uint8_t>(std::stoi(text.substr(5, 2))),
                             static_cast<uint8_t>(std::stoi(text.substr(8, 2)))};
}

class SimDrive {
  public:
    explicit SimDrive(const Scenario& scenario) {
        std::string pattern = (fs::temp_directory_path() / "reradiz-sim-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            folder_ = pattern;
        for (const auto& [name, bytes] : scenario.files) {
            fs::create_directories((folder_ / name).parent_path());
            std::ofstream(folder_ / name, std::ios::binary) << bytes;
        }
        std::ofstream(folder_ / "COMMAND.COM", std::ios::binary) << "stand-in";
        std::ofstream(folder_ / "CAPTURE.EXE", std::ios::binary) << "stand-in";
    }
    ~SimDrive() { fs::remove_all(folder_); }
    std::string path() const { return folder_.string(); }

  private:
    fs::path folder_;
};

using Prepare = std::function<void(sim::Machine&)>;

SimOutcome runOnSim(const Scenario& scenario, const Prepare& prepare = {}) {
    SimDrive drive(scenario);
    sim::Config config;
    config.driveFolder = drive.path();
    config.date = dateOf(scenario.date);
    config.currentDirectory = "\\" + scenario.directory;
    if (scenario.dosVersion) {
        config.dos =
            platform::DosVersion{static_cast<uint8_t>(std::stoi(*scenario.dosVersion)),
                                 static_cast<uint8_t>(std::stoi(scenario.dosVersion->substr(2)))};
    }
    config.environment = scenario.environment.value_or(
        std::vector<std::string>{"COMSPEC=" + simInterpreter, "PATH=Z:\\", "PROMPT=$P$G"});
    config.processor = scenario.processor == Processor::i8086    ? sim::Processor::i8086
                       : scenario.processor == Processor::i80286 ? sim::Processor::i80286
                                                                 : sim::Processor::i80386;
    config.videoMode = 3;
    config.cursorRow = 0;
    config.cursorColumn = 0;
    sim::Machine machine(config);
    SimOutcome outcome;
    machine.scriptCommand("C:\\CAPTURE.EXE",
                          [&](sim::Interpreter& shell, const std::string& arguments) {
                              outcome.duringAfterCommand = snapshot(machine);
                              if (arguments.rfind("/C", 0) == 0)
                                  shell.raiseCriticalError(driveNotReady);
                          });
    if (prepare)
        prepare(machine);
    outcome.result = machine.run();
    outcome.capture = snapshot(machine);
    outcome.keysWaiting = machine.keyboardBuffer().size();
    for (const sim::ExecCall& call : machine.execCalls())
        outcome.execClocks.push_back(call.clock);
    return outcome;
}

std::vector<Region> wholeScreen() {
    std::vector<Region> all;
    for (int row = 1; row <= capture::screenRows; ++row)
        all.push_back({row, 1, 80});
    return all;
}

void expectSameCells(const Capture& inDosbox, const Capture& onSim,
                     const std::vector<Region>& regions, const std::string& what) {
    int differences = 0;
    for (const Region& region : regions) {
        for (int column = region.firstColumn; column <= region.lastColumn; ++column) {
            const ScreenCell d = inDosbox.cell(region.row, column);
            const ScreenCell s = onSim.cell(region.row, column);
            if (d.character == s.character && d.attribute == s.attribute)
                continue;
            if (++differences <= 12) {
                ADD_FAILURE() << what << ", row " << region.row << " column " << column
                              << ": DOSBox " << describe(d) << ", simulated PC " << describe(s)
                              << "\n  DOSBox row: " << inDosbox.rowText(region.row)
                              << "\n  sim row:    " << onSim.rowText(region.row);
            }
        }
    }
    EXPECT_EQ(differences, 0) << what;
}

void expectSameCursor(const Capture& inDosbox, const Capture& onSim, const std::string& what) {
    EXPECT_EQ(inDosbox.header.biosCursorWord, onSim.header.biosCursorWord)
        << what << ": cursor word";
    EXPECT_EQ(inDosbox.header.cursorShape & hardware::cursorOffBit,
              onSim.header.cursorShape & hardware::cursorOffBit)
        << what << ": cursor shown or hidden";
}

// Both ended with return code 0 and gave every vector back.
void expectSameEnd(const Outcome& inDosbox, const SimOutcome& onSim) {
    EXPECT_TRUE(onSim.result.exited()) << "the simulated run did not end through DOS";
    EXPECT_EQ(onSim.result.returnCode, inDosbox.capture->returnCode());
    for (int v = 0; v < capture::vectorCount; ++v) {
        if (v == terminateAddressVector)
            continue;
        const bool sameInDosbox =
            inDosbox.capture->header.vectorsAfter[v] == inDosbox.capture->header.vectorsBefore[v];
        const bool sameOnSim =
            onSim.capture.header.vectorsAfter[v] == onSim.capture.header.vectorsBefore[v];
        EXPECT_EQ(sameInDosbox, sameOnSim)
            << "vector " << std::hex << v << "h given back on one machine only";
    }
}

void compare(const Scenario& scenario, const std::vector<Region>& regions) {
    const Outcome inDosbox = runOrFail(scenario);
    ASSERT_TRUE(inDosbox.capture);
    const SimOutcome onSim = runOnSim(scenario);
    expectSameCells(*inDosbox.capture, onSim.capture, regions, "final screen");
    expectSameCursor(*inDosbox.capture, onSim.capture, "final screen");
    expectSameEnd(inDosbox, onSim);
    const std::optional<Capture> during = inDosbox.captureFile("MID.BIN");
    ASSERT_EQ(during.has_value(), onSim.duringAfterCommand.has_value())
        << "the after-command ran on one machine only";
}

std::vector<Region> errorReportRow() {
    return {{2, 1, 80}};
}

TEST(SimMatchesDosbox, AnotherDay) {
    compare(otherDay(), wholeScreen());
}
TEST(SimMatchesDosbox, MissingControlFile) {
    compare(missingControlFile(), errorReportRow());
}
TEST(SimMatchesDosbox, EmptyControlFile) {
    compare(emptyControlFile(), errorReportRow());
}
TEST(SimMatchesDosbox, FirstValue40000) {
    compare(firstValue40000(), errorReportRow());
}
TEST(SimMatchesDosbox, RunAfterN) {
    compare(triggerDate(0, "N"), wholeScreen());
}
// The screen was cleared by the program before the report.
TEST(SimMatchesDosbox, NoComspec) {
    compare(noComspec(), wholeScreen());
}
TEST(SimMatchesDosbox, ComspecNamingAMissingFile) {
    compare(comspecNamingMissingFile(), wholeScreen());
}
// DOS writes this message, not the program's console: row 1 up to the message's end.
TEST(SimMatchesDosbox, Dos1) {
    compare(dosVersion1(), {{1, 1, 19}});
}

// Everything above the report comes from the reminder run, which the other tests
// compare; the report on row 4 and the cursor are what this one is about.
TEST(SimMatchesDosbox, CriticalErrorInTheAfterCommand) {
    compare(criticalErrorInTheAfterCommand(), {{1, 1, 70}, {2, 1, 54}, {4, 1, 80}});
}

TEST(SimMatchesDosbox, TriggerDateDuringTheAfterCommand) {
    const Scenario scenario = triggerDate(2, "Y");
    const Outcome inDosbox = runOrFail(scenario);
    ASSERT_TRUE(inDosbox.capture);
    const SimOutcome onSim = runOnSim(scenario);
    const std::optional<Capture> during = inDosbox.captureFile("MID.BIN");
    ASSERT_TRUE(during);
    ASSERT_TRUE(onSim.duringAfterCommand);
    // The title over row 1 and the final countdown line over row 2.
    expectSameCells(*during, *onSim.duringAfterCommand, {{1, 1, 70}, {2, 1, 54}},
                    "during the after-command");
    expectSameCursor(*during, *onSim.duringAfterCommand, "during the after-command");
    // The reminder text around them comes from each machine's interpreter.
    expectSameCells(*during, *onSim.duringAfterCommand, {{1, 71, 80}, {2, 55, 80}, {3, 1, 80}},
                    "the reminder text the interpreter typed");
    expectSameCells(*inDosbox.capture, onSim.capture, wholeScreen(), "final screen");
    expectSameCursor(*inDosbox.capture, onSim.capture, "final screen");
    expectSameEnd(inDosbox, onSim);
}

// From the start of the TYPE command to the start of the after-command: the title,
// a countdown of 3 and the final line. Both machines count in timer ticks of their
// own, so this compares virtual time, not the host's.
TEST(SimMatchesDosbox, CountdownTakesTheSameNumberOfTicks) {
    const Scenario scenario = triggerDate(3, "Y");
    const Outcome inDosbox = runOrFail(scenario);
    ASSERT_TRUE(inDosbox.capture);
    const std::optional<Capture> during = inDosbox.captureFile("MID.BIN");
    ASSERT_TRUE(during);
    const SimOutcome onSim = runOnSim(scenario);
    ASSERT_EQ(onSim.execClocks.size(), 2u);
    // DOSBox: from the moment CAPTURE started the program, so start-up (up to one
    // tick waiting for the timer reset) and the TYPE command are included.
    const int64_t dosboxTicks = during->header.ticksBefore - inDosbox.capture->header.ticksBefore;
    const int64_t simTicks = static_cast<int64_t>(onSim.execClocks[1] / sim::clocksPerTick);
    EXPECT_NEAR(static_cast<double>(simTicks), static_cast<double>(dosboxTicks), 2.0)
        << "DOSBox " << dosboxTicks << " ticks, simulated PC " << simTicks << " ticks";
}

TEST(SimMatchesDosbox, CtrlBreakDuringTheCountdown) {
    Scenario scenario = triggerDate(30, "Y");
    scenario.ctrlBreak = KeyPress{"REMIND.TXT", 2.5, "dir"};
    const Outcome inDosbox = runOrFail(scenario);
    ASSERT_TRUE(inDosbox.capture);
    const int shown = std::stoi(inDosbox.capture->rowText(2).substr(9));

    // On the simulated PC the key comes in the middle of the pause after the same
    // count. The countdown's steps all last the same, and the last one ends just
    // before the after-command starts, so a run without the key gives the times.
    Scenario withoutKey = scenario;
    withoutKey.ctrlBreak.reset();
    const SimOutcome unbroken = runOnSim(withoutKey);
    ASSERT_EQ(unbroken.execClocks.size(), 2u);
    const uint64_t stepClocks = (unbroken.execClocks[1] - unbroken.execClocks[0]) / 30;
    const uint64_t press =
        unbroken.execClocks[1] - stepClocks * static_cast<uint64_t>(shown) + stepClocks / 2;
    const SimOutcome onSim = runOnSim(withoutKey, [&](sim::Machine& m) {
        m.typeTextAt(press - sim::ticks(4), scenario.ctrlBreak->typedBefore);
        m.ctrlBreakAt(press);
    });

    const size_t longest = 9 + numberText(30).size() + 8;
    expectSameCells(*inDosbox.capture, onSim.capture,
                    {{1, 1, 70}, {2, 1, static_cast<int>(longest)}}, "final screen");
    expectSameCursor(*inDosbox.capture, onSim.capture, "final screen");
    expectSameEnd(inDosbox, onSim);
    EXPECT_FALSE(onSim.duringAfterCommand) << "the after-command ran on the simulated PC";
    EXPECT_EQ(onSim.keysWaiting, 0u)
        << "keys typed before Ctrl+Break still wait on the simulated PC";
    EXPECT_EQ(inDosbox.capture->header.keyboardHead, inDosbox.capture->header.keyboardTail)
        << "keys typed before Ctrl+Break still wait in DOSBox";
}

// The simulated PC reports the image size of the RERADIZ.EXE the build made, so memory
// runs out on both machines at the same point.
TEST(SimMatchesDosBuild, ImageParagraphsAreTheBuiltExesOwn) {
    const ExeFile exe = readExe(reradizExePath());
    ASSERT_EQ(exe.header.magic, 0x5A4D) << reradizExePath();
    EXPECT_EQ(exe.imageParagraphs(), sim::simulatedImageParagraphs)
        << "set sim::simulatedImageParagraphs in platform/sim/machine.h to the built image";
}

// What only DOSBox-X can show (registered under the dosbox-x label alone).

// The processor check on an 8086, which DOSBox cannot be: the message, and nothing
// else. (On an 80286 every scenario runs as on an 80386: dosbox-x-286/.)
TEST(SimMatchesDosboxX, An8086ShowsTheSameRefusal) {
    Scenario scenario = triggerDate(1, "Y");
    scenario.processor = Processor::i8086;
    compare(scenario, wholeScreen());
}

// A line feed without a carriage return moves the cursor down only, in the column
// it was in, as DOS's console writes it. DOSBox's console device turns it into CR LF,
// so there only DOSBox-X can check the simulated interpreter's TYPE.
TEST(SimMatchesDosboxX, ReminderWithABareLineFeed) {
    Scenario scenario = triggerDate(0, "Y");
    scenario.files["REMIND.TXT"] =
        reminderLine1 + "\r\n" + reminderLine2 + "\r\nAB\nCD\r\n" + reminderLine3 + "\r\n";
    const Outcome inDosbox = runOrFail(scenario);
    ASSERT_TRUE(inDosbox.capture);
    const SimOutcome onSim = runOnSim(scenario);
    const std::optional<Capture> during = inDosbox.captureFile("MID.BIN");
    ASSERT_TRUE(during);
    ASSERT_TRUE(onSim.duringAfterCommand);
    EXPECT_EQ(during->rowText(4).substr(0, 4), "  CD") << "DOSBox-X moved to column 1";
    expectSameCells(*during, *onSim.duringAfterCommand, wholeScreen(), "during the after-command");
    expectSameCursor(*during, *onSim.duringAfterCommand, "during the after-command");
    expectSameEnd(inDosbox, onSim);
}

}  // namespace
}  // namespace dosbox
