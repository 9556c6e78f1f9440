/*
 * Runs a scenario in DOSBox-X and collects what it left behind. runInDosboxX refuses what it
 * cannot run, fills a drive with the scenario and the batch file from dosboxXBatch, starts the
 * node runner through the shell and turns the JSON it prints into an Outcome. Either CAPTURE.EXE
 * starts the program, or the batch starts it and runs SNAP86.EXE after it; both ways lead to
 * OUT.BIN in one layout, which the assertions check at compile time. runScenarioInDosboxX chooses
 * the way by the processor. A failure is told in the outcome's problem text.
 */
#include "tests/dosbox-x/dosbox_x_session.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/dosbox-x/snap86/snapshot_layout.h"
#include "tests/dosbox/scenario_drive.h"

namespace fs = std::filesystem;

namespace dosbox {

// SNAP86.EXE writes CAPTURE.EXE's layout from offsets of its own.
static_assert(offsetof(capture::Header, returnCode) == SNAP_RETURN_CODE);
static_assert(offsetof(capture::Header, videoMode) == SNAP_VIDEO_MODE);
static_assert(offsetof(capture::Header, activePage) == SNAP_ACTIVE_PAGE);
static_assert(offsetof(capture::Header, columns) == SNAP_COLUMNS);
static_assert(offsetof(capture::Header, pageStartOffset) == SNAP_PAGE_START);
static_assert(offsetof(capture::Header, biosCursorWord) == SNAP_BIOS_CURSOR_WORD);
static_assert(offsetof(capture::Header, cursorRow) == SNAP_CURSOR_ROW);
static_assert(offsetof(capture::Header, cursorColumn) == SNAP_CURSOR_COLUMN);
static_assert(offsetof(capture::Header, cursorShape) == SNAP_CURSOR_SHAPE);
static_assert(offsetof(capture::Header, ticksBefore) == SNAP_TICKS_BEFORE);
static_assert(offsetof(capture::Header, ticksAfter) == SNAP_TICKS_AFTER);
static_assert(offsetof(capture::Header, keyboardHead) == SNAP_KEYBOARD_HEAD);
static_assert(offsetof(capture::Header, keyboardTail) == SNAP_KEYBOARD_TAIL);
static_assert(offsetof(capture::Header, shiftFlags) == SNAP_SHIFT_FLAGS);
static_assert(offsetof(capture::Header, dosVersion) == SNAP_DOS_VERSION);
static_assert(offsetof(capture::Header, cursorRowBefore) == SNAP_CURSOR_ROW_BEFORE);
static_assert(offsetof(capture::Header, cursorColumnBefore) == SNAP_CURSOR_COLUMN_BEFORE);
static_assert(offsetof(capture::Header, cursorShapeBefore) == SNAP_CURSOR_SHAPE_BEFORE);
static_assert(offsetof(capture::Header, criticalErrorAnswer) == SNAP_CRITICAL_ERROR_ANSWER);
static_assert(offsetof(capture::Header, vectorsBefore) == SNAP_VECTORS_BEFORE);
static_assert(offsetof(capture::Header, vectorsAfter) == SNAP_VECTORS_AFTER);
// The total size also catches a field added at the end of the header, which no offset above would
// show.
static_assert(sizeof(capture::Header) == SNAP_HEADER_BYTES);
static_assert(capture::screenRows == SNAP_SCREEN_ROWS);

namespace {

using Clock = std::chrono::steady_clock;

// Passed to the runner, which has to keep to it: the loop that reads the runner's output waits
// until the pipe closes.
constexpr int runnerTimeoutSeconds = 90;
const char* const batchName = "DXRUN.BAT";
// Echoed just before the program starts; the Ctrl+Break clock runs from there.
const char* const programStarts = "[[program starts]]";
// From that line until the program has opened the file a key press waits for:
// CAPTURE.EXE loading RERADIZ.EXE, and its reading of the control file.
constexpr double startingSeconds = 2.0;

// Each character adds six bits, and a byte is taken as soon as eight are there. For "TQ==", T is
// 19 and Q is 16, which makes 12 bits with the value 1232; shifted right by 4 that is 77, the
// letter M, and the four bits left over are dropped.
std::vector<uint8_t> fromBase64(const std::string& text) {
    std::vector<uint8_t> bytes;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int value = -1;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        // Padding and line ends have no value and are skipped.
        if (value < 0)
            continue;
        // Used bits are never cleared. They move out at the top of the unsigned word, and the cast
        // to uint8_t below cuts off those still above the byte.
        bits = bits << 6 | static_cast<uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    return bytes;
}

// DOSBox-X's [cpu] cputype. A name it does not know gives an 80386 without a word.
const char* cpuTypeName(Processor processor) {
    switch (processor) {
        case Processor::i8086:
            return "8086";
        case Processor::i80286:
            return "286";
        case Processor::i80386:
            break;
    }
    return "386";
}

// DOSBox's `ver set 1 0` becomes DOSBox-X's [dos] ver=1.0.
std::string dosVersionSetting(const Scenario& scenario) {
    if (!scenario.dosVersion)
        return "5.00";
    std::string version = *scenario.dosVersion;
    // Only the first blank is replaced; a version written without one is passed on as it is.
    const size_t blank = version.find(' ');
    if (blank != std::string::npos)
        version[blank] = '.';
    return version;
}

// Makes one shell word of any text. Nothing is special between single quotes but the quote itself,
// so that one is closed, escaped and opened again: it's becomes 'it'\''s'.
std::string quoted(const std::string& argument) {
    std::string text = "'";
    for (char c : argument) {
        if (c == '\'')
            text += "'\\''";
        else
            text.push_back(c);
    }
    return text + "'";
}

}  // namespace

// Names everything a run needs and does not find, separated by commas; empty when all of it is
// there.
std::string missingDosboxXTools() {
    std::string missing;
    auto note = [&](const std::string& what) { missing += (missing.empty() ? "" : ", ") + what; };
    if (!onPath("node"))
        note("node");
    if (!fs::exists(fs::path(RERADIZ_NODE_MODULES) / "emulators" / "package.json"))
        note(std::string(RERADIZ_NODE_MODULES) + "/emulators (run tools/install-deps)");
    for (const std::string& file : {std::string(RERADIZ_DOSBOX_X_RUNNER), reradizExePath(),
                                    captureExePath(), std::string(RERADIZ_SNAP86_EXE)}) {
        if (!fs::exists(file))
            note(file);
    }
    return missing;
}

std::string dosboxXBatch(const Scenario& scenario, StartedBy startedBy) {
    // The scenario's date is "YYYY-MM-DD hh:mm:ss"; the shell takes MM/DD/YYYY.
    const std::string& date = scenario.date;
    std::ostringstream batch;
    // "1991-03-15 08:30:00" gives "date 03/15/1991" and "time 08:30:00". The pieces are cut at
    // fixed positions, and substr throws if the date is too short to reach them.
    batch << "@echo off\r\n"
          << "date " << date.substr(5, 2) << "/" << date.substr(8, 2) << "/" << date.substr(0, 4)
          << "\r\n"
          << "time " << date.substr(11) << "\r\n";
    if (!scenario.directory.empty())
        batch << "cd \\" << dosPath(scenario.directory) << "\r\n";
    batch << "C:\\SNAP86.EXE /K\r\n";
    if (scenario.ctrlBreak)
        batch << "echo " << programStarts << "\r\n";
    // The programs are called by their full paths, so they are found whatever directory was
    // entered above.
    const std::string program = "C:\\" + dosPath(scenario.program);
    if (startedBy == StartedBy::capture) {
        // Setting a mode clears the screen too.
        if (scenario.videoMode)
            batch << "C:\\CAPTURE.EXE /V " << *scenario.videoMode << "\r\n";
        batch << "C:\\CAPTURE.EXE " << (scenario.keepProgramSegment ? "/F " : "") << "C:\\OUT.BIN "
              << program << (scenario.environment ? " C:\\ENV.TXT" : "") << "\r\n";
    } else {
        // SNAP86.EXE runs directly after the program, before anything else can change the screen
        // it has left.
        batch << program << "\r\nC:\\SNAP86.EXE C:\\OUT.BIN\r\n";
    }
    return batch.str();
}

DosboxXRun runInDosboxX(const Scenario& scenario, StartedBy startedBy) {
    DosboxXRun run;
    Outcome& outcome = run.outcome;
    // The checks from here on return before a drive is made or a process started, each with its
    // reason in the outcome.
    outcome.problem = missingDosboxXTools();
    if (!outcome.problem.empty()) {
        outcome.problem = "not installed or not built: " + outcome.problem;
        return run;
    }
    // DOSBox-X tells the runner of no file its DOS opens, so a key press is timed
    // from a line of the batch instead.
    if (scenario.recordFileOpens) {
        outcome.problem = "file-open times are measured in DOSBox only";
        return run;
    }
    if (startedBy == StartedBy::capture && scenario.processor == Processor::i8086) {
        outcome.problem = "CAPTURE.EXE needs an 80286";
        return run;
    }
    // The batch that starts the program itself has no place for either setting. Without this check
    // they would be dropped silently and the run judged as if they had been in force.
    if ((scenario.environment || scenario.videoMode) && startedBy != StartedBy::capture) {
        outcome.problem = "only CAPTURE.EXE can hand the program another environment or video mode";
        return run;
    }

    // Has to last until the runner has ended, as the files are read back from it afterwards.
    const ScenarioDrive scenarioDrive(scenario, "dosbox-x");
    if (!scenarioDrive.ready()) {
        outcome.problem = "cannot make a temporary directory";
        return run;
    }
    const fs::path& drive = scenarioDrive.drive();
    scenarioDrive.copyIn(RERADIZ_SNAP86_EXE, "SNAP86.EXE");
    scenarioDrive.write(batchName, dosboxXBatch(scenario, startedBy));

    std::string command = "node " + quoted(RERADIZ_DOSBOX_X_RUNNER) + " --modules " +
                          quoted(RERADIZ_NODE_MODULES) + " --drive " + quoted(drive.string()) +
                          " --batch " + batchName + " --cpu " + cpuTypeName(scenario.processor) +
                          " --dos " + quoted(dosVersionSetting(scenario)) + " --timeout " +
                          std::to_string(runnerTimeoutSeconds);
    if (scenario.ctrlBreak) {
        // The runner counts from the echoed line, so the loading time is added: a press 3 seconds
        // in becomes (2.0 + 3) * 1000 = 5000 milliseconds.
        const int milliseconds =
            static_cast<int>((startingSeconds + scenario.ctrlBreak->seconds) * 1000);
        command +=
            " --ctrl-break " + std::to_string(milliseconds) + " --after " + quoted(programStarts);
        if (!scenario.ctrlBreak->typedBefore.empty())
            command += " --type-before " + quoted(scenario.ctrlBreak->typedBefore);
    }
    // Error output joins the JSON in one pipe. If node fails, its message ends up in the problem
    // text; it also means that the runner must print nothing beside its one JSON object, or the
    // parse fails.
    command += " 2>&1";
    const auto started = Clock::now();
    std::string printed;
    // If the shell cannot be started, the text stays empty, which is no JSON and is reported
    // below.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t got = 0;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            printed.append(buffer, got);
        pclose(pipe);
    }
    outcome.wallSeconds = std::chrono::duration<double>(Clock::now() - started).count();

    outcome.driveFiles = scenarioDrive.files();
    // With exceptions turned off, bad input gives a discarded value instead of a throw.
    const nlohmann::json result = nlohmann::json::parse(printed, nullptr, false);
    if (result.is_discarded() || !result.is_object()) {
        outcome.problem = "the DOSBox-X runner said: " + printed;
    } else {
        outcome.problem = result.value("problem", "");
        run.console = result.value("console", "");
        // Without a whole number here the return code keeps its default.
        if (result.contains("returnCode") && result["returnCode"].is_number_integer())
            run.batchReturnCode = result["returnCode"].get<int>();
        if (result.contains("files") && result["files"].is_object()) {
            // Where the host's drive and the runner both have a file of this name, the runner's
            // bytes replace the host's.
            for (const auto& [name, bytes] : result["files"].items())
                outcome.driveFiles[name] = fromBase64(bytes.get<std::string>());
        }
    }
    // Looked up only after the runner's files are merged in, since OUT.BIN may come from them.
    outcome.capture = outcome.captureFile("OUT.BIN");
    // An earlier problem is kept, as it is the likelier cause of the missing capture.
    if (outcome.problem.empty() && !outcome.capture) {
        outcome.problem = "no capture file was written; DOS printed: " + run.console;
    }
    return run;
}

// An 8086 cannot run CAPTURE.EXE, so there the batch starts the program. Scenarios with an
// environment or video mode of their own are therefore refused on that processor.
Outcome runScenarioInDosboxX(const Scenario& scenario) {
    const StartedBy startedBy =
        scenario.processor == Processor::i8086 ? StartedBy::batch : StartedBy::capture;
    return runInDosboxX(scenario, startedBy).outcome;
}

// Lowers an 80386 scenario to an 80286 on a copy; one meant for an 8086 stays on it.
Outcome runScenarioInDosboxXOn80286(const Scenario& scenario) {
    Scenario on80286 = scenario;
    if (on80286.processor == Processor::i80386)
        on80286.processor = Processor::i80286;
    return runScenarioInDosboxX(on80286);
}

}  // namespace dosbox
