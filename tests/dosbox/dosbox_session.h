// One boot of DOSBox for one scenario: a drive folder of its own in a temporary
// directory, the date set with faketime, and CAPTURE.EXE running RERADIZ.EXE.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/dosbox/capture_file.h"

namespace dosbox {

// A key pressed a while after DOSBox first opens a given file of drive C: (for the
// TYPE command, the reminder file), so that the press lands at a known step.
struct KeyPress {
    std::string afterOpening;
    double seconds;
    std::string typedBefore;  // ordinary keys typed just before it
};

// DOSBox is always an 80386 or later; DOSBox-X can be any of these ([cpu] cputype).
enum class Processor : uint8_t { i8086, i80286, i80386 };

struct Scenario {
    std::string date = "1991-03-07 09:00:00";  // what DOS reports, through faketime
    // Files on drive C:, by path relative to its root ("RERADIZ.CTL", "WORK/A.TXT").
    std::map<std::string, std::string> files;
    std::string directory;  // current directory to start in, "" = root
    // The program CAPTURE.EXE starts, by its path on drive C:. Unless `files` holds
    // it, the built RERADIZ.EXE is copied there.
    std::string program = "RERADIZ.EXE";
    std::optional<std::string> dosVersion;  // for `ver set`, e.g. "1 0"
    Processor processor = Processor::i80386;
    // Replaces the environment RERADIZ.EXE is given (NAME=value entries).
    std::optional<std::vector<std::string>> environment;
    // Press Ctrl+Scroll Lock on the keyboard; runs DOSBox on a private X display
    // instead of headless. DOSBox-X, which reports no file openings, is given the
    // key by its runner, timed from a line echoed before the program starts.
    std::optional<KeyPress> ctrlBreak;
    // The text mode RERADIZ.EXE starts in (set with CAPTURE /V after CLS); empty: 3.
    std::optional<int> videoMode;
    // Show DOSBox in a window on the caller's display instead of headless.
    bool window = false;
    // Note when DOSBox opens each file of drive C: (host clock).
    bool recordFileOpens = false;
    // Told of each such opening as it happens (from another thread), with the name.
    std::function<void(const std::string&)> onFileOpen;
    // Fill free memory with a pattern before the program runs and keep its segment
    // as it left it in C:\OUT.SEG (see CAPTURE /F).
    bool keepProgramSegment = false;
};

struct FileOpen {
    double seconds;  // since DOSBox was started
    std::string name;
};

struct Outcome {
    std::optional<Capture> capture;  // C:\OUT.BIN, written when RERADIZ ends
    std::map<std::string, std::vector<uint8_t>> driveFiles;  // every file left on C:
    std::string problem;                                     // why the run could not be judged
    double wallSeconds = 0;
    std::vector<FileOpen> fileOpens;

    std::optional<Capture> captureFile(const std::string& name) const;
};

// What is missing from the host for the tests to run, or "" when all is there.
std::string missingTools(bool needDisplay);

Outcome runScenario(const Scenario& scenario);

// The same scenario in DOSBox-X (tests/dosbox-x). runScenario goes there
// when RERADIZ_EMULATOR is dosbox-x, so that one scenario table and one set of checks
// judge both emulators.
Outcome runScenarioInDosboxX(const Scenario& scenario);
// The same on an 80286, the least RERADIZ.EXE runs on: a scenario for an 80386 runs
// with DOSBox-X's cputype=286 instead (RERADIZ_EMULATOR is dosbox-x-286), with the
// same checks.
Outcome runScenarioInDosboxXOn80286(const Scenario& scenario);

// The programs built by the nested DOS build.
std::string reradizExePath();
std::string captureExePath();

// Runs `file` on the host with the given environment additions and arguments,
// waiting at most `timeoutSeconds`; returns the exit status or -1.
int runHostProgram(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, double timeoutSeconds);

}  // namespace dosbox
