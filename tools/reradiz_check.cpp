// reradiz-check DIR [--dir \PATH] [--date YYYY-MM-DD]: says how the program will read
// the RERADIZ.CTL of drive C: = DIR, started in PATH, on the given day (default
// today), and warns of the traps in it. Exit 0: reads cleanly and every file it names
// exists; 1: the run would show an error or a warning applies; 2: bad usage.
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "tools/check/check_report.h"
#include "tools/date_option.h"

namespace {

constexpr int badUsage = 2;

int usage(const std::string& problem) {
    std::fprintf(stderr,
                 "reradiz-check: %s (usage: reradiz-check DIR [--dir \\PATH] [--date "
                 "YYYY-MM-DD])\n",
                 problem.c_str());
    return badUsage;
}

}  // namespace

int main(int argc, char** argv) {
    check::CheckRequest request;
    request.day = tools::today();
    bool folderGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            if (folderGiven)
                return usage("one folder only: " + arg);
            request.folder = arg;
            folderGiven = true;
            continue;
        }
        if (i + 1 >= argc)
            return usage(arg + " needs a value");
        const std::string value = argv[++i];
        if (arg == "--date") {
            try {
                request.day = tools::parseDate(value);
            } catch (const std::invalid_argument& bad) {
                return usage(bad.what());
            }
        } else if (arg == "--dir") {
            if (value.empty() || value[0] != '\\' || value.size() > 64)
                return usage("--dir wants a path such as \\WORK: " + value);
            request.directory = value;
        } else {
            return usage("unknown option " + arg);
        }
    }
    if (!folderGiven)
        return usage("a folder to use as drive C: is needed");
    std::error_code error;
    if (!std::filesystem::is_directory(request.folder, error))
        return usage("no such folder: " + request.folder);
    try {
        const check::CheckReport report = check::checkControlFile(request);
        std::fputs(report.text.c_str(), stdout);
        return report.exitCode;
    } catch (const std::exception& fault) {
        std::fprintf(stderr, "reradiz-check: %s\n", fault.what());
        return 1;
    }
}
