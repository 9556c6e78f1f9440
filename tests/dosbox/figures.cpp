// Prints figures of the DOS build, measured in DOSBox:
//   - the size of RERADIZ.EXE and what its header asks DOS for;
//   - the memory the program keeps while a command runs: the after-command is
//     CAPTURE.EXE /M, which walks DOS's memory control blocks from inside that
//     command and finds the block of its grandparent (COMMAND.COM's parent);
//   - the wall time of a 3-second countdown: from the moment DOSBox opens the reminder
//     file for the TYPE command to the moment it opens CAPTURE.EXE for the
//     after-command, on the host's clock (inotify). That span also holds the title,
//     the final line and two command starts, which take a few milliseconds at most;
//   - how deep the two stacks were used: CAPTURE.EXE /F fills free memory with a
//     pattern before it starts the program and saves the program's segment when it
//     has ended; the first changed byte below each stack top, with the stack bounds
//     from the linker map, gives the deepest use. Once for a reminder run with a
//     command, once with Ctrl+Break pressed (the keyboard hook's stack), once with a
//     critical error in the after-command (the critical-error hook's), and the margin
//     each stack keeps over the deepest use;
//   - the bytes per object and per function or data object, from the link map, and
//     per function of the translated C++, from the symbols of its object.
// Usage: reradiz-dos-figures [RUNS]; --help or -h prints it.
#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/hardware.h"
#include "tests/dosbox/dosbox_session.h"
#include "tests/dosbox/exe_header.h"
#include "tools/command_line.h"

namespace {

using namespace dosbox;

constexpr double secondsPerTick =
    static_cast<double>(hardware::ticksPerSecondDivisor) / hardware::timerInputHz;

Scenario countdownWithMemoryProbe() {
    Scenario scenario;
    scenario.files["RERADIZ.CTL"] =
        "3\r\n03-07-1991\r\nY\r\nC:\\CAPTURE.EXE /M C:\\MEM.BIN\r\n\\REMIND.TXT\r\n";
    scenario.files["REMIND.TXT"] = "Call the bank.\r\n";
    scenario.recordFileOpens = true;
    return scenario;
}

constexpr uint8_t fillPattern = 0xA5;

std::string mapPath() {
    const std::string exe = reradizExePath();
    return exe.substr(0, exe.size() - 4) + ".map";
}

// A symbol's value from the linker map beside RERADIZ.EXE.
long mapSymbol(const std::string& name) {
    std::ifstream in(mapPath());
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find(" " + name + " = .");
        if (at == std::string::npos)
            continue;
        return std::stol(line.substr(line.find("0x")), nullptr, 16);
    }
    return -1;
}

// Bytes used below `top`, down to `bottom`, judged by the first byte that no longer
// holds the pattern.
long depthUsed(const std::vector<uint8_t>& segment, long bottom, long top) {
    for (long at = bottom; at < top; ++at) {
        if (segment[static_cast<size_t>(at)] != fillPattern)
            return top - at;
    }
    return 0;
}

// The deepest use of each stack over every run measured, for the margins.
struct StackPeaks {
    long main = -1;
    long hook = -1;
};

void reportStacks(const char* what, const Scenario& scenario, StackPeaks& peaks) {
    const long bssEnd = mapSymbol("bssEnd");
    const long mainTop = mapSymbol("mainStackTop");
    const long hookTop = mapSymbol("hookStackTop");
    const Outcome outcome = runScenario(scenario);
    const auto found = outcome.driveFiles.find("OUT.SEG");
    if (!outcome.problem.empty() || found == outcome.driveFiles.end() ||
        found->second.size() != 0x10000 || bssEnd < 0 || mainTop < 0 || hookTop < 0) {
        std::printf("stacks (%s): not measured %s\n", what, outcome.problem.c_str());
        return;
    }
    const long mainUsed = depthUsed(found->second, bssEnd, mainTop);
    const long hookUsed = depthUsed(found->second, mainTop, hookTop);
    peaks.main = std::max(peaks.main, mainUsed);
    peaks.hook = std::max(peaks.hook, hookUsed);
    std::printf("stacks (%s): main %ld of %ld bytes used, interrupt stubs %ld of %ld bytes used\n",
                what, mainUsed, mainTop - bssEnd, hookUsed, hookTop - mainTop);
}

void reportStackMargins(const StackPeaks& peaks) {
    const long mainBytes = mapSymbol("mainStackTop") - mapSymbol("bssEnd");
    const long hookBytes = mapSymbol("hookStackTop") - mapSymbol("mainStackTop");
    const auto line = [](const char* name, long peak, long bytes) {
        if (peak < 0) {
            std::printf("  %-16s %5ld bytes, peak not measured\n", name, bytes);
            return;
        }
        std::printf("  %-16s %5ld bytes, peak %4ld, margin %4ld bytes (%ld%% of the stack)\n", name,
                    bytes, peak, bytes - peak, (bytes - peak) * 100 / bytes);
    };
    std::printf("stack margins (the peak over the runs above):\n");
    line("main", peaks.main, mainBytes);
    line("interrupt stubs", peaks.hook, hookBytes);
}

// One input section of the link map: where it went and what it holds.
struct MapSection {
    std::string name;  // the section's name: ".text.<mangled symbol>" or ".text"
    std::string object;
    long bytes = 0;
};

// The input sections of the image and of the zeroed data, from the linker map. A
// section's name and its address may share a line or take two.
std::vector<MapSection> mapSections() {
    std::ifstream in(mapPath());
    std::vector<MapSection> sections;
    std::string line;
    bool inImage = false;
    std::string pendingName;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != ' ') {
            inImage = line.rfind(".image", 0) == 0 || line.rfind(".bss", 0) == 0;
            pendingName.clear();
            continue;
        }
        if (!inImage || line.size() < 2 || line[0] != ' ')
            continue;
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first.empty() || first[0] == '*')
            continue;
        std::string name = pendingName;
        std::string address = first;
        if (first[0] == '.') {
            name = first;
            if (!(fields >> address)) {
                pendingName = first;
                continue;
            }
        }
        pendingName.clear();
        std::string size;
        std::string object;
        if (name.empty() || address.rfind("0x", 0) != 0 || !(fields >> size) ||
            size.rfind("0x", 0) != 0 || !(fields >> object))
            continue;
        sections.push_back(MapSection{name, object, std::stol(size, nullptr, 16)});
    }
    return sections;
}

// ".text" and ".text.foo" are code, and so on; the startup section is code too.
const char* sectionKind(const std::string& name) {
    static const char* const kinds[][2] = {{".startup", "code"},     {".text", "code"},
                                           {".rodata", "constants"}, {".data", "data"},
                                           {".bss", "zeroed"},       {"COMMON", "zeroed"}};
    for (const auto& kind : kinds) {
        const std::string prefix = kind[0];
        if (name.compare(0, prefix.size(), prefix) == 0 &&
            (name.size() == prefix.size() || name[prefix.size()] == '.'))
            return kind[1];
    }
    return "other";
}

// The object a section came from, without the build's folders; the program's C++
// code, compiled as one unit at link time, comes from the compiler's temporary
// object.
std::string objectName(const std::string& object) {
    if (object.find(".ltrans") != std::string::npos)
        return "C++ code (one link-time unit)";
    // A library member is named "library(member)".
    const size_t open = object.find('(');
    const size_t slash = object.rfind('/');
    std::string name = open != std::string::npos && object.back() == ')'
                           ? object.substr(open + 1, object.size() - open - 2)
                       : slash == std::string::npos ? object
                                                    : object.substr(slash + 1);
    for (const char* suffix : {".obj", ".o"}) {
        const std::string end = suffix;
        if (name.size() > end.size() &&
            name.compare(name.size() - end.size(), end.size(), end) == 0) {
            name.erase(name.size() - end.size());
            break;
        }
    }
    return name;
}

// The symbol a section of its own was made for, readable. Constant strings and
// numbers are pooled in sections named by their element size (".rodata.str1.1").
std::string sectionSymbol(const std::string& name) {
    const size_t dot = name.find('.', 1);
    if (dot == std::string::npos)
        return "";
    std::string mangled = name.substr(dot + 1);
    if (mangled.rfind("str", 0) == 0 || mangled.rfind("cst", 0) == 0)
        return "(constant strings and numbers, pooled)";
    // The constant strings of one function: ".rodata.<function>.str1.1".
    size_t pool = mangled.find(".str");
    if (pool == std::string::npos)
        pool = mangled.find(".cst");
    std::string of;
    if (pool != std::string::npos) {
        mangled.erase(pool);
        of = "(constant strings and numbers of) ";
    }
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    const std::string out = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return of + out;
}

void reportSizes() {
    const std::vector<MapSection> sections = mapSections();
    if (sections.empty()) {
        std::printf("size per object: no link map at %s\n", mapPath().c_str());
        return;
    }
    const std::vector<std::string> kinds = {"code", "constants", "data", "zeroed"};
    std::map<std::string, std::map<std::string, long>> perObject;
    std::map<std::string, long> total;
    std::vector<std::pair<long, std::string>> symbols;
    for (const MapSection& section : sections) {
        const std::string kind = sectionKind(section.name);
        perObject[objectName(section.object)][kind] += section.bytes;
        total[kind] += section.bytes;
        const std::string symbol = sectionSymbol(section.name);
        if (!symbol.empty() && section.bytes > 0)
            symbols.emplace_back(section.bytes, kind + "  " + symbol);
    }
    std::printf("size per object (link map %s), bytes without alignment fill:\n",
                mapPath().c_str());
    std::printf("  %9s %9s %9s %9s  object\n", "code", "constants", "data", "zeroed");
    for (auto& [object, bytes] : perObject) {
        std::printf("  %9ld %9ld %9ld %9ld  %s\n", bytes["code"], bytes["constants"], bytes["data"],
                    bytes["zeroed"], object.c_str());
    }
    std::printf("  %9ld %9ld %9ld %9ld  all\n", total["code"], total["constants"], total["data"],
                total["zeroed"]);
    if (symbols.empty())
        return;
    std::sort(symbols.begin(), symbols.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("size per function and data object (sections of their own), largest first:\n");
    for (const auto& [bytes, what] : symbols)
        std::printf("  %6ld %s\n", bytes, what.c_str());
}

// The translated C++ is one section; its symbols carry their sizes. The object's path
// in the map is relative to the DOS build folder, two levels above the map.
void reportTranslatedSymbols(size_t largest) {
    std::string object;
    for (const MapSection& section : mapSections()) {
        const std::string end = "_core286.o";
        if (section.object.size() > end.size() &&
            section.object.compare(section.object.size() - end.size(), end.size(), end) == 0)
            object = section.object;
    }
    if (object.empty())
        return;
    const std::string map = mapPath();
    std::string buildDir = map.substr(0, map.rfind('/'));
    for (int up = 0; up < 2; ++up)
        buildDir = buildDir.substr(0, buildDir.rfind('/'));
    const std::string path = object[0] == '/' ? object : buildDir + "/" + object;
    const std::string command = "nm -S --size-sort -C '" + path + "' 2>/dev/null";
    std::vector<std::string> lines;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe))
            lines.emplace_back(line);
        pclose(pipe);
    }
    std::printf("the translated C++ (%s), its %zu largest functions and objects:\n", object.c_str(),
                std::min(largest, lines.size()));
    size_t shown = 0;
    for (auto line = lines.rbegin(); line != lines.rend() && shown < largest; ++line, ++shown) {
        // "000001a4 00000090 t name"
        std::istringstream fields(*line);
        std::string address, size, kind;
        fields >> address >> size >> kind;
        std::string name;
        std::getline(fields, name);
        const char* what = kind == "t" || kind == "T" ? "code" : "data";
        std::printf("  %6ld %-9s %s\n", std::stol(size, nullptr, 16), what,
                    name.substr(name.find_first_not_of(' ')).c_str());
    }
}

std::string trimmed(const std::string& name) {
    return name.substr(0, name.find(' '));
}

}  // namespace

const tools::Tool tool{
    "reradiz-dos-figures",
    "[RUNS]",
    "Prints figures of RERADIZ.EXE measured in DOSBox: its size, the memory it\n"
    "keeps while a command runs, the countdown's wall time over RUNS runs\n"
    "(default 3, at most 100), the depth of its stacks and the bytes per object.",
    1,
    0,
    "",
    {}};

int main(int argc, char** argv) {
    const tools::CommandLine line = tools::readCommandLine(tool, argc, argv);
    int runs = 3;
    if (!line.positionals.empty()) {
        const std::string& text = line.positionals[0];
        if (text.empty() || text.size() > 3 ||
            text.find_first_not_of("0123456789") != std::string::npos || std::stoi(text) < 1 ||
            std::stoi(text) > 100) {
            std::fprintf(stderr, "reradiz-dos-figures: RUNS is a number from 1 to 100: %s\n",
                         text.c_str());
            return tools::badUsageExit;
        }
        runs = std::stoi(text);
    }
    const std::string missing = missingTools(false);
    if (!missing.empty()) {
        std::fprintf(stderr, "not installed or not built: %s\n", missing.c_str());
        return 1;
    }

    const ExeFile exe = readExe(reradizExePath());
    const ExeHeader& h = exe.header;
    const std::vector<char>& bytes = exe.bytes;
    const unsigned stored = exe.storedParagraphs();
    const unsigned imageParagraphs = exe.imageParagraphs();
    std::printf("RERADIZ.EXE: %zu bytes\n", bytes.size());
    std::printf(
        "  header: %u stored paragraphs + %u zeroed (data, stacks) + 16 PSP = %u paragraphs "
        "(%u bytes) of image; SP %04Xh; max extra %04Xh\n",
        stored, h.minExtra, imageParagraphs, imageParagraphs * 16, h.sp, h.maxExtra);

    Scenario reminder;
    reminder.files["RERADIZ.CTL"] = "1\r\n03-07-1991\r\nY\r\nECHO Done\r\n\\REMIND.TXT\r\n";
    reminder.files["REMIND.TXT"] = "Call the bank.\r\n";
    reminder.keepProgramSegment = true;
    StackPeaks peaks;
    reportStacks("reminder run with a command", reminder, peaks);
    if (missingTools(true).empty()) {
        Scenario broken = reminder;
        broken.files["RERADIZ.CTL"] = "30\r\n03-07-1991\r\nY\r\nECHO Done\r\n\\REMIND.TXT\r\n";
        broken.ctrlBreak = KeyPress{"REMIND.TXT", 1.5, ""};
        reportStacks("Ctrl+Break in the countdown", broken, peaks);
    }
    // CAPTURE.EXE /C issues a critical error from the after-command, which enters the
    // program's critical-error hook on the interrupt stubs' stack.
    Scenario critical = reminder;
    critical.files["RERADIZ.CTL"] =
        "0\r\n03-07-1991\r\nY\r\nC:\\CAPTURE.EXE /C C:\\MID.BIN\r\n\\REMIND.TXT\r\n";
    reportStacks("critical error in the after-command", critical, peaks);
    reportStackMargins(peaks);
    reportSizes();
    reportTranslatedSymbols(15);

    for (int run = 1; run <= runs; ++run) {
        const Outcome outcome = runScenario(countdownWithMemoryProbe());
        if (!outcome.problem.empty()) {
            std::printf("run %d: %s\n", run, outcome.problem.c_str());
            continue;
        }
        double reminderOpened = -1;
        double afterCommandLoaded = -1;
        for (const FileOpen& open : outcome.fileOpens) {
            if (reminderOpened < 0 && open.name == "REMIND.TXT")
                reminderOpened = open.seconds;
            if (reminderOpened >= 0 && afterCommandLoaded < 0 && open.name == "CAPTURE.EXE") {
                afterCommandLoaded = open.seconds;
            }
        }
        std::printf("run %d:\n", run);
        if (reminderOpened >= 0 && afterCommandLoaded >= 0) {
            std::printf(
                "  3-second countdown, wall time: %.3f s (TYPE opening the reminder to the "
                "after-command's load)\n",
                afterCommandLoaded - reminderOpened);
        } else {
            std::printf("  countdown: the file opens were not seen\n");
        }
        const auto found = outcome.driveFiles.find("MEM.BIN");
        const std::optional<MemoryMap> map =
            found == outcome.driveFiles.end() ? std::nullopt : parseMemoryMap(found->second);
        if (!map || map->parents.size() < 2) {
            std::printf("  memory: no map from the after-command\n");
            continue;
        }
        if (outcome.capture) {
            std::printf(
                "  emulated: %u ticks (%.3f s) from the program's start to the after-command\n",
                map->ticks - outcome.capture->header.ticksBefore,
                (map->ticks - outcome.capture->header.ticksBefore) * secondsPerTick);
        }
        // The probe's parent is COMMAND.COM; its parent is RERADIZ.EXE.
        const uint16_t reradizPsp = map->parents[1];
        unsigned keptParagraphs = 0;
        unsigned keptBlocks = 0;
        for (const MemoryBlock& block : map->blocks) {
            if (block.owner != reradizPsp)
                continue;
            keptParagraphs += block.paragraphs;
            ++keptBlocks;
            const bool program = block.segment + 1 == reradizPsp;
            std::printf(
                "  memory kept during the command: %-11s block at %04Xh, %u paragraphs (%u "
                "bytes)%s%s\n",
                program ? "program" : "environment", block.segment + 1, block.paragraphs,
                block.paragraphs * 16u, block.name.empty() ? "" : ", named ",
                trimmed(block.name).c_str());
            if (program) {
                std::printf("    of which image %u paragraphs, text arena in use %d paragraphs\n",
                            imageParagraphs,
                            static_cast<int>(block.paragraphs) - static_cast<int>(imageParagraphs));
            }
        }
        // Each block is preceded by its one-paragraph memory control block.
        std::printf(
            "  memory kept during the command, in all: %u bytes (%u paragraphs in %u blocks, "
            "plus %u control-block paragraphs)\n",
            (keptParagraphs + keptBlocks) * 16u, keptParagraphs, keptBlocks, keptBlocks);
    }
    return 0;
}
