// reradiz-check DIR [--dir \PATH] [--date YYYY-MM-DD]: says how the program will read
// the RERADIZ.CTL of drive C: = DIR, started in PATH, on the given day (default
// today), and warns of the traps in it. Exit 0: reads cleanly and every file it names
// exists; 1: the run would show an error or a warning applies; 2: bad usage.
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "tools/check/check_report.h"
#include "tools/command_line.h"
#include "tools/date_option.h"

namespace {

const tools::Tool tool{
    "reradiz-check",
    "DIR [--dir \\PATH] [--date YYYY-MM-DD]",
    "Says how RERADIZ reads the RERADIZ.CTL of drive C: = DIR, what the runs on the day\n"
    "checked and on the trigger date do, and warns of the traps in the file.\n"
    "Exit 0: it reads cleanly and every file it names exists; 1: a run shows an error\n"
    "or a warning applies; 2: bad usage.",
    1,
    1,
    "a folder to use as drive C: is needed",
    {{"--dir", "\\PATH", "the directory RERADIZ is started in (default \\)"},
     {"--date", "YYYY-MM-DD", "the day to check, 1980 to 2099 (default today)"}}};

int usage(const std::string& problem) {
    std::fprintf(stderr, "reradiz-check: %s\n", problem.c_str());
    return tools::badUsageExit;
}

}  // namespace

int main(int argc, char** argv) {
    const tools::CommandLine line = tools::readCommandLine(tool, argc, argv);
    check::CheckRequest request;
    request.day = tools::today();
    request.folder = line.positionals[0];
    try {
        for (const auto& [name, value] : line.options) {
            if (name == "--date")
                request.day = tools::parseDate(value);
            else
                request.directory = tools::parseDirectory(value);
        }
    } catch (const std::exception& bad) {
        return usage(bad.what());
    }
    std::error_code error;
    if (!std::filesystem::is_directory(request.folder, error))
        return usage("no such folder: " + request.folder);
    if (!tools::directoryOnDrive(request.folder, request.directory))
        return usage("--dir " + request.directory + ": drive C: (" + request.folder +
                     ") has no such directory");
    try {
        const check::CheckReport report = check::checkControlFile(request);
        std::fputs(report.text.c_str(), stdout);
        return report.exitCode;
    } catch (const std::exception& fault) {
        std::fprintf(stderr, "reradiz-check: %s\n", fault.what());
        return 1;
    }
}
