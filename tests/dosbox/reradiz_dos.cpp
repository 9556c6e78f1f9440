// reradiz-dos FOLDER [--date YYYY-MM-DD] [--dir \PATH] [--window|--headless]
//                    [--format raw|text|ansi] [--png FILE] [--no-cursor]
//
// Runs RERADIZ.EXE in DOSBox on a copy of FOLDER as drive C: (the folder itself is
// never touched), on the given date, and prints the screen it ended on in the same
// forms as reradiz-sim. With --window, or when a display is there and --headless is
// not given, DOSBox shows the run in a window.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sim/snapshot.h"
#include "tests/dosbox/capture_screen.h"
#include "tests/dosbox/dosbox_session.h"
#include "tests/dosbox/run_progress.h"
#include "tools/command_line.h"
#include "tools/date_option.h"
#include "tools/view/screen_picture.h"
#include "tools/view/sim_screen.h"
#include "tools/view/terminal_view.h"

namespace fs = std::filesystem;

namespace {

// The option loop in main handles the last entry, --no-cursor, in its final else, so an option
// added to this table needs a branch of its own there or it would switch the cursor off.
const tools::Tool tool{
    "reradiz-dos",
    "FOLDER [options]",
    "Runs RERADIZ.EXE in DOSBox on a copy of FOLDER as drive C: and prints the screen\n"
    "it ended on, in the forms of reradiz-sim (docs/pictures.md).",
    1,
    1,
    "a folder to use as drive C: is needed",
    {{"--date", "YYYY-MM-DD", "the date DOS reports, 1980 to 2099 (default today)"},
     {"--dir", "\\PATH", "the current directory on C: (default \\)"},
     {"--window", nullptr, "show DOSBox's window (the default with a display and no CI)"},
     {"--headless", nullptr, "run DOSBox without a window"},
     {"--format", "raw|text|ansi", "how the screen is printed (ansi at a terminal, else raw)"},
     {"--png", "FILE", "also write the screen as a PNG"},
     {"--no-cursor", nullptr, "leave the cursor out of the PNG"}}};

// Prints the problem and hands back the exit status without ending the program, so main has to
// return what it gets.
int usage(const std::string& problem) {
    std::fprintf(stderr, "reradiz-dos: %s\n", problem.c_str());
    return tools::badUsageExit;
}

}  // namespace

int main(int argc, char** argv) {
    const tools::CommandLine line = tools::readCommandLine(tool, argc, argv);
    // Read without checking for an empty list, so the tool table must keep the folder a required
    // argument.
    fs::path folder = line.positionals[0];
    std::error_code error;
    // With the error_code overload, a path that cannot be examined counts as no folder instead of
    // throwing.
    if (!fs::is_directory(folder, error)) {
        return usage("no such folder: " + folder.string());
    }
    dosbox::Scenario scenario;
    platform::DosDate day = tools::today();
    std::string directory = "\\";
    // Only the presence of the variables counts: CI set to an empty string still means headless.
    // The options below override this default, and the later one in the list wins.
    bool window = std::getenv("DISPLAY") != nullptr && std::getenv("CI") == nullptr;
    view::OutputFormat format = view::defaultOutputFormat(STDOUT_FILENO);
    std::string pngFile;
    view::CursorDrawing cursorDrawing = view::CursorDrawing::AsShown;
    try {
        for (const auto& [option, value] : line.options) {
            if (option == "--date") {
                day = tools::parseDate(value);
            } else if (option == "--dir") {
                directory = tools::parseDirectory(value);
            } else if (option == "--window") {
                window = true;
            } else if (option == "--headless") {
                window = false;
            } else if (option == "--format") {
                if (!view::parseOutputFormat(value, format))
                    return usage("--format is raw, text or ansi: " + value);
            } else if (option == "--png") {
                pngFile = value;
            } else {
                cursorDrawing = view::CursorDrawing::Left;
            }
        }
    } catch (const std::exception& bad) {
        return usage(bad.what());
    }
    if (!tools::directoryOnDrive(folder.string(), directory)) {
        return usage("--dir " + directory + ": drive C: (" + folder.string() +
                     ") has no such directory");
    }
    // The harness takes the directory below the root, with the host's separators.
    scenario.directory = directory.substr(1);
    // "\WORK\SUB" has become "WORK\SUB" and now turns into "WORK/SUB"; the default "\" leaves "",
    // which the scenario takes as the root.
    for (char& c : scenario.directory)
        c = c == '\\' ? '/' : c;
    // A four-digit year gives 10 characters and the terminator, which fit in 16. The time is fixed
    // at nine, so a run depends on the date given and not on the hour it is started.
    char dateText[16];
    std::snprintf(dateText, sizeof dateText, "%04u-%02u-%02u", day.year, day.month, day.day);
    scenario.date = std::string(dateText) + " 09:00:00";
    scenario.window = window;
    // Keys are paths relative to the folder, such as "WORK/A.TXT", and contents are read as binary
    // so that DOS line ends survive. A RERADIZ.EXE at the top of the folder runs in place of the
    // built one.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            scenario.files[fs::relative(entry.path(), folder).string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    // Declared outside the block because the results are used after the progress display is gone.
    dosbox::Outcome outcome;
    {
        dosbox::RunProgress progress;
        scenario.recordFileOpens = true;
        // The callback runs on another thread and holds a reference to progress, so progress must
        // outlive runScenario. The scenario keeps that reference after the block and must not be
        // run again there.
        scenario.onFileOpen = [&progress](const std::string& name) { progress.fileOpened(name); };
        outcome = dosbox::runScenario(scenario);
        progress.finish(outcome.capture ? "captured" : "no capture");
    }
    // Past this check the capture can be dereferenced. Status 1 stands for a run that failed; the
    // exit code of RERADIZ.EXE itself is printed in the ansi form and does not become this tool's
    // status.
    if (!outcome.problem.empty() || !outcome.capture) {
        std::fprintf(stderr, "reradiz-dos: %s\n", outcome.problem.c_str());
        return 1;
    }
    const dosbox::Capture& capture = *outcome.capture;
    const sim::ScreenState state = dosbox::screenState(capture);
    const view::Screen screen = view::screenOf(state);
    // The picture is written before anything goes to stdout, so a failed write gives status 1 and
    // no screen text. The cursor choice applies to the picture alone.
    try {
        if (!pngFile.empty())
            view::writePng(view::drawScreen(screen, view::defaultFont(), cursorDrawing), pngFile);
    } catch (const std::exception& fault) {
        std::fprintf(stderr, "reradiz-dos: %s\n", fault.what());
        return 1;
    }
    // Raw is made from the captured state itself, the other two from the view built on it.
    switch (format) {
        case view::OutputFormat::Raw:
            std::fputs(sim::screenText(state).c_str(), stdout);
            break;
        case view::OutputFormat::Text:
            std::fputs(view::screenText(screen).c_str(), stdout);
            break;
        case view::OutputFormat::Ansi:
            std::printf("%s%sexit %d\n", view::screenAnsi(screen).c_str(),
                        view::cursorLine(screen).c_str(), capture.returnCode());
            break;
    }
    return 0;
}
