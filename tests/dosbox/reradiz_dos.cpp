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
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sim/snapshot.h"
#include "tests/dosbox/capture_screen.h"
#include "tests/dosbox/dosbox_session.h"
#include "tests/dosbox/run_progress.h"
#include "tools/view/screen_picture.h"
#include "tools/view/sim_screen.h"
#include "tools/view/terminal_view.h"

namespace fs = std::filesystem;

namespace {

int usage(const std::string& problem) {
    std::fprintf(stderr, "reradiz-dos: %s\n", problem.c_str());
    std::fprintf(
        stderr,
        "usage: reradiz-dos FOLDER [--date YYYY-MM-DD] [--dir \\PATH] [--window|--headless]\n"
        "                   [--format raw|text|ansi] [--png FILE] [--no-cursor]\n");
    return 2;
}

std::string todayDate() {
    std::time_t now = std::time(nullptr);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&now));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return usage("a folder to use as drive C: is needed");
    }
    fs::path folder = argv[1];
    if (!fs::is_directory(folder)) {
        return usage("not a folder: " + folder.string());
    }
    dosbox::Scenario scenario;
    std::string date = todayDate();
    bool window = std::getenv("DISPLAY") != nullptr && std::getenv("CI") == nullptr;
    view::OutputFormat format = view::defaultOutputFormat(STDOUT_FILENO);
    std::string pngFile;
    view::CursorDrawing cursorDrawing = view::CursorDrawing::AsShown;
    for (int i = 2; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--date" && i + 1 < argc) {
            date = argv[++i];
        } else if (option == "--dir" && i + 1 < argc) {
            std::string dir = argv[++i];
            while (!dir.empty() && (dir.front() == '\\' || dir.front() == '/')) {
                dir.erase(0, 1);
            }
            for (char& c : dir) {
                c = c == '\\' ? '/' : c;
            }
            scenario.directory = dir;
        } else if (option == "--window") {
            window = true;
        } else if (option == "--headless") {
            window = false;
        } else if (option == "--format" && i + 1 < argc) {
            if (!view::parseOutputFormat(argv[++i], format))
                return usage(std::string("--format is raw, text or ansi: ") + argv[i]);
        } else if (option == "--png" && i + 1 < argc) {
            pngFile = argv[++i];
        } else if (option == "--no-cursor") {
            cursorDrawing = view::CursorDrawing::Left;
        } else {
            return usage("unknown option " + option);
        }
    }
    scenario.date = date + " 09:00:00";
    scenario.window = window;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            scenario.files[fs::relative(entry.path(), folder).string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    dosbox::Outcome outcome;
    {
        dosbox::RunProgress progress;
        scenario.recordFileOpens = true;
        scenario.onFileOpen = [&progress](const std::string& name) { progress.fileOpened(name); };
        outcome = dosbox::runScenario(scenario);
        progress.finish(outcome.capture ? "captured" : "no capture");
    }
    if (!outcome.problem.empty() || !outcome.capture) {
        std::fprintf(stderr, "reradiz-dos: %s\n", outcome.problem.c_str());
        return 1;
    }
    const dosbox::Capture& capture = *outcome.capture;
    const sim::ScreenState state = dosbox::screenState(capture);
    const view::Screen screen = view::screenOf(state);
    try {
        if (!pngFile.empty())
            view::writePng(view::drawScreen(screen, view::defaultFont(), cursorDrawing), pngFile);
    } catch (const std::exception& fault) {
        std::fprintf(stderr, "reradiz-dos: %s\n", fault.what());
        return 1;
    }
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
