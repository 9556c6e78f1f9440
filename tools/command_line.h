// The command lines of the host tools: one table of options per tool gives both the
// reading of argv and the usage that --help prints, so the two cannot drift apart.
// A bad command line gets one line on stderr and exit code 2; --help or -h prints
// the usage on stdout and exits 0.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tools {

constexpr int badUsageExit = 2;

struct Option {
    const char* name;   // "--date"
    const char* value;  // "YYYY-MM-DD", or nullptr for an option that takes none
    const char* help;   // one line
};

struct Tool {
    const char* name;       // "reradiz-check"
    const char* arguments;  // "DIR [options]"
    const char* about;      // what it does, a sentence or two
    size_t positionals;     // how many arguments without a name it takes at most
    size_t positionalsNeeded;
    const char* missing;  // the line for too few of them
    std::vector<Option> options;
};

// A problem with the command line, said in one line.
struct BadUsage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct CommandLine {
    std::vector<std::string> positionals;
    std::vector<std::pair<std::string, std::string>> options;  // in the order given
};

inline std::string usageText(const Tool& tool) {
    std::string text =
        "usage: " + std::string(tool.name) + " " + tool.arguments + "\n" + tool.about + "\n";
    text += "\noptions:\n";
    size_t width = 0;
    for (const Option& option : tool.options) {
        const size_t length = std::string(option.name).size() +
                              (option.value ? 1 + std::string(option.value).size() : 0);
        width = length > width ? length : width;
    }
    for (const Option& option : tool.options) {
        std::string left = std::string("  ") + option.name;
        if (option.value)
            left += std::string(" ") + option.value;
        left.resize(width + 4, ' ');
        text += left + option.help + "\n";
    }
    std::string left = "  -h, --help";
    left.resize(left.size() + 1 > width + 4 ? left.size() + 1 : width + 4, ' ');
    text += left + "print this and exit\n";
    return text;
}

// Throws BadUsage. Returns with `help` set when --help or -h came before any problem.
inline CommandLine parseCommandLine(const Tool& tool, int argc, char** argv, bool& help) {
    CommandLine line;
    help = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
            return line;
        }
        if (arg.size() < 2 || arg[0] != '-') {
            if (line.positionals.size() >= tool.positionals)
                throw BadUsage("one argument too many: " + arg);
            line.positionals.push_back(arg);
            continue;
        }
        std::string value;
        bool valueGiven = false;
        const size_t equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
            valueGiven = true;
        }
        const Option* known = nullptr;
        for (const Option& option : tool.options) {
            if (arg == option.name)
                known = &option;
        }
        if (!known)
            throw BadUsage("unknown option " + arg + " (" + tool.name + " --help lists them)");
        if (!known->value) {
            if (valueGiven)
                throw BadUsage(arg + " takes no value");
            line.options.emplace_back(arg, "");
            continue;
        }
        if (!valueGiven) {
            if (i + 1 >= argc)
                throw BadUsage(arg + " needs a value: " + known->value);
            value = argv[++i];
        }
        line.options.emplace_back(arg, value);
    }
    if (line.positionals.size() < tool.positionalsNeeded)
        throw BadUsage(tool.missing);
    return line;
}

// parseCommandLine for main(): prints the usage and exits 0 on --help, and prints the
// problem as "NAME: problem" and exits 2 on a bad command line.
inline CommandLine readCommandLine(const Tool& tool, int argc, char** argv) {
    bool help = false;
    try {
        CommandLine line = parseCommandLine(tool, argc, argv, help);
        if (!help)
            return line;
    } catch (const BadUsage& bad) {
        std::fprintf(stderr, "%s: %s\n", tool.name, bad.what());
        std::exit(badUsageExit);
    }
    std::fputs(usageText(tool).c_str(), stdout);
    std::exit(0);
}

// The start directory of the runners: \ or a path such as \WORK\NOTES, as DOS keeps
// it (at most 64 characters with the leading backslash). Throws BadUsage.
inline std::string parseDirectory(const std::string& value) {
    if (value.empty() || value[0] != '\\' || value.size() > 64 ||
        value.find('/') != std::string::npos || (value.size() > 1 && value.back() == '\\') ||
        value.find("\\\\") != std::string::npos) {
        throw BadUsage("--dir wants \\ or a path such as \\WORK, at most 64 characters: " + value);
    }
    return value;
}

// Whether the drive folder has the directory (as parseDirectory gives it), its names
// matched without regard to case as DOS matches them.
inline bool directoryOnDrive(const std::string& folder, const std::string& directory) {
    namespace fs = std::filesystem;
    auto upper = [](std::string text) {
        for (char& c : text)
            c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        return text;
    };
    std::error_code error;
    fs::path at = folder;
    if (!fs::is_directory(at, error))
        return false;
    for (size_t begin = 1; begin < directory.size();) {
        size_t end = directory.find('\\', begin);
        end = end == std::string::npos ? directory.size() : end;
        const std::string part = upper(directory.substr(begin, end - begin));
        bool found = false;
        for (const auto& entry : fs::directory_iterator(at, error)) {
            if (entry.is_directory(error) && upper(entry.path().filename().string()) == part) {
                at = entry.path();
                found = true;
                break;
            }
        }
        if (!found)
            return false;
        begin = end + 1;
    }
    return true;
}

}  // namespace tools
