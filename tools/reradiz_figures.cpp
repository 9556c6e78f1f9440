// Prints what the program costs the machine, counted from the simulated PC's record:
// DOS reads per control file, cell stores per written item, block copies per scroll,
// the length of a countdown and the memory kept while a command runs.
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/dos_functions.h"
#include "platform/sim/machine.h"
#include "reminder/program.h"
#include "tests/colours.h"

namespace {

// The result has exactly `bytes` bytes, but never fewer than the 18 that the fixed parts take: 17
// up to the opening quote, and the closing one.
std::string controlFileOfSize(size_t bytes) {
    // The third value is quoted and runs to the end, so the whole file is read.
    std::string file = "10\r\n12-24-1991\r\n\"";
    // For 20 bytes this adds 20 - 17 - 1 = 2 letters. The comparison comes first because the
    // unsigned subtraction would wrap for a size below 18.
    file += std::string(bytes > file.size() + 1 ? bytes - file.size() - 1 : 0, 'x');
    return file + "\"";
}

void printControlFileReads() {
    std::printf(
        "control file reads (one DOS read per 128-byte block, and one that finds the end)\n");
    std::printf("  %8s %8s %8s %8s\n", "bytes", "blocks", "reads", "seeks");
    for (size_t size : {20u, 127u, 128u, 129u, 300u, 1024u, 4000u}) {
        // A new machine for each size keeps the counts of one run out of the next.
        sim::Machine machine;
        std::string file = controlFileOfSize(size);
        machine.addFile("\\RERADIZ.CTL", file);
        machine.run();
        // Adding 127 before the division rounds up to whole blocks: 128 bytes make 1 block, 129
        // make 2.
        std::printf("  %8zu %8zu %8zu %8zu\n", file.size(), (file.size() + 127) / 128,
                    machine.record().dosCalls(DosFunction::read).size(),
                    machine.record().dosCalls(DosFunction::movePointer).size());
    }
}

void printCellStores() {
    std::printf("cell stores per written item (one per byte)\n");
    std::printf("  %8s %8s\n", "bytes", "stores");
    for (uint16_t length : {uint16_t{1}, uint16_t{9}, uint16_t{70}, uint16_t{80}, uint16_t{200}}) {
        sim::Machine machine;
        std::string item(length, 'x');
        size_t before = 0;
        machine.runWith([&] {
            reradiz::resetRun();
            reradiz::openConsole();
            // Counted after the console is open, so that stores made while opening it stay out of
            // the difference.
            before = machine.record().count<sim::CellStore>();
            reradiz::writeText(reradiz::ConstText{item.data(), length});
        });
        std::printf("  %8u %8zu\n", length, machine.record().count<sim::CellStore>() - before);
    }
}

void printScrolls() {
    std::printf("screen work per scroll (one block copy of 23 rows, one row fill)\n");
    sim::Machine machine;
    constexpr int scrolls = 10;
    size_t copies = 0;
    size_t fills = 0;
    machine.runWith([&] {
        reradiz::resetRun();
        reradiz::openConsole();
        // From row 24 each endLine scrolls; from a higher row the first ones would just move the
        // cursor down, and the counts would fall short of the 10 scrolls printed.
        reradiz::moveCursor(24, 1);
        size_t copiesBefore = machine.record().count<sim::CellCopy>();
        size_t fillsBefore = machine.record().count<sim::CellFill>();
        for (int i = 0; i < scrolls; ++i) {
            reradiz::endLine();
        }
        copies = machine.record().count<sim::CellCopy>() - copiesBefore;
        fills = machine.record().count<sim::CellFill>() - fillsBefore;
    });
    std::printf("  %d scrolls: %zu block copies, %zu row fills\n", scrolls, copies, fills);
}

void printCountdownAndMemory() {
    sim::Machine machine;
    machine.addFile("\\RERADIZ.CTL", "3\r\n03-15-1991\r\nY\r\nCHKDSK\r\nNOTES.TXT\r\n");
    machine.addFile("\\NOTES.TXT", "Backup today.\r\n");
    machine.run();
    uint64_t first = 0;
    uint64_t last = 0;
    // The record is searched for two stores into the same cell: the first in white on red starts
    // the measure, the first in yellow on magenta ends it. The tests against zero keep later
    // stores in those colours from moving either mark.
    for (const sim::Entry& entry : machine.record().entries()) {
        const auto* store = std::get_if<sim::CellStore>(&entry.what);
        if (store == nullptr || store->offset != 160) {  // row 2, column 1
            continue;
        }
        // The high byte of a cell is its colour attribute, the low byte its character.
        if ((store->cell >> 8) == colours::whiteOnRed && first == 0) {
            first = entry.clock;
        }
        if ((store->cell >> 8) == colours::yellowOnMagenta && last == 0) {
            last = entry.clock;
        }
    }
    std::printf(
        "countdown of 3 steps: %.3f ticks from the first line to the final one (53 to 54 "
        "expected)\n",
        static_cast<double>(last - first) / static_cast<double>(sim::clocksPerTick));
    for (size_t i = 0; i < machine.execCalls().size(); ++i) {
        // A paragraph is 16 bytes, so a block of 100 paragraphs prints as 1600 bytes.
        const sim::ExecCall& call = machine.execCalls()[i];
        std::printf(
            "memory kept during command %zu (%s): %u paragraphs (%u bytes); image %u paragraphs\n",
            i + 1, call.commandText().c_str(), call.blockParagraphs, call.blockParagraphs * 16u,
            sim::simulatedImageParagraphs);
    }
}

}  // namespace

// Each section builds its own machines, so their order affects the printout alone.
int main() {
    printControlFileReads();
    printCellStores();
    printScrolls();
    printCountdownAndMemory();
    return 0;
}
