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
//     command, once with Ctrl+Break pressed (the keyboard hook's stack).
// Usage: reradiz-dos-figures [runs]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/hardware.h"
#include "tests/dosbox/dosbox_session.h"

namespace {

using namespace dosbox;

constexpr double secondsPerTick =
    static_cast<double>(hardware::ticksPerSecondDivisor) / hardware::timerInputHz;

struct ExeHeader {
    uint16_t magic, lastPageBytes, pages, relocations, headerParagraphs, minExtra, maxExtra, ss, sp,
        checksum, ip, cs;
};

Scenario countdownWithMemoryProbe() {
    Scenario scenario;
    scenario.files["RERADIZ.CTL"] =
        "3\r\n03-07-1991\r\nY\r\nC:\\CAPTURE.EXE /M C:\\MEM.BIN\r\n\\REMIND.TXT\r\n";
    scenario.files["REMIND.TXT"] = "Call the bank.\r\n";
    scenario.recordFileOpens = true;
    return scenario;
}

constexpr uint8_t fillPattern = 0xA5;

// A symbol's value from the linker map beside RERADIZ.EXE.
long mapSymbol(const std::string& name) {
    std::string map = reradizExePath();
    map = map.substr(0, map.size() - 4) + ".map";
    std::ifstream in(map);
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

void reportStacks(const char* what, const Scenario& scenario) {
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
    std::printf("stacks (%s): main %ld of %ld bytes used, interrupt stubs %ld of %ld bytes used\n",
                what, depthUsed(found->second, bssEnd, mainTop), mainTop - bssEnd,
                depthUsed(found->second, mainTop, hookTop), hookTop - mainTop);
}

std::string trimmed(const std::string& name) {
    return name.substr(0, name.find(' '));
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    const std::string missing = missingTools(false);
    if (!missing.empty()) {
        std::fprintf(stderr, "not installed or not built: %s\n", missing.c_str());
        return 1;
    }

    std::ifstream exe(reradizExePath(), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(exe)), {});
    ExeHeader h{};
    std::copy(bytes.begin(), bytes.begin() + sizeof h, reinterpret_cast<char*>(&h));
    const unsigned stored =
        (static_cast<unsigned>(bytes.size()) - h.headerParagraphs * 16u + 15) / 16;
    const unsigned imageParagraphs = 0x10 + stored + h.minExtra;
    std::printf("RERADIZ.EXE: %zu bytes\n", bytes.size());
    std::printf(
        "  header: %u stored paragraphs + %u zeroed (data, stacks) + 16 PSP = %u paragraphs "
        "(%u bytes) of image; SP %04Xh; max extra %04Xh\n",
        stored, h.minExtra, imageParagraphs, imageParagraphs * 16, h.sp, h.maxExtra);

    Scenario reminder;
    reminder.files["RERADIZ.CTL"] = "1\r\n03-07-1991\r\nY\r\nECHO Done\r\n\\REMIND.TXT\r\n";
    reminder.files["REMIND.TXT"] = "Call the bank.\r\n";
    reminder.keepProgramSegment = true;
    reportStacks("reminder run with a command", reminder);
    if (missingTools(true).empty()) {
        Scenario broken = reminder;
        broken.files["RERADIZ.CTL"] = "30\r\n03-07-1991\r\nY\r\nECHO Done\r\n\\REMIND.TXT\r\n";
        broken.ctrlBreak = KeyPress{"REMIND.TXT", 1.5, ""};
        reportStacks("Ctrl+Break in the countdown", broken);
    }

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
        for (const MemoryBlock& block : map->blocks) {
            if (block.owner != reradizPsp)
                continue;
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
    }
    return 0;
}
