// Fuzzes the whole program on the simulated PC. The input is RERADIZ.CTL; the
// machine it runs on is derived from the input too: the date (often one written
// in the input), the video mode, the start directory, the memory DOS has and the
// block it loaded the program into, and at most one DOS fault. The oracle is the
// clean-end check of the unit tests (tests/clean_end.h): any fault of the end, a
// run that neither ends nor is stopped, or a sanitizer report stops the fuzzer
// with the input saved.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/dos_functions.h"
#include "platform/sim/machine.h"
#include "tests/clean_end.h"

namespace {

// Choices are drawn from a hash of the whole input, so that every byte can steer
// the machine and a saved input replays exactly.
class Choices {
  public:
    Choices(const uint8_t* data, size_t size) {
        uint64_t hash = 1469598103934665603ull;  // FNV-1a
        for (size_t i = 0; i < size; ++i) {
            hash = (hash ^ data[i]) * 1099511628211ull;
        }
        state_ = hash | 1;
    }

    uint32_t below(uint32_t count) {
        // xorshift64*: cheap, and good enough to spread the choices.
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<uint32_t>((state_ * 2685821657736338717ull) >> 33) % count;
    }

    bool oneIn(uint32_t count) { return below(count) == 0; }

  private:
    uint64_t state_;
};

bool digitsAt(const uint8_t* data, size_t at, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (data[at + i] < '0' || data[at + i] > '9') {
            return false;
        }
    }
    return true;
}

unsigned number(const uint8_t* data, size_t at, size_t count) {
    unsigned value = 0;
    for (size_t i = 0; i < count; ++i) {
        value = value * 10 + (data[at + i] - '0');
    }
    return value;
}

// The first MM-DD-YYYY in the input that DOS could report, so that the trigger
// date's run is reached as often as another day's.
bool dateInInput(const uint8_t* data, size_t size, platform::DosDate* date) {
    for (size_t at = 0; at + 10 <= size; ++at) {
        if (data[at + 2] != '-' || data[at + 5] != '-' || !digitsAt(data, at, 2) ||
            !digitsAt(data, at + 3, 2) || !digitsAt(data, at + 6, 4)) {
            continue;
        }
        unsigned month = number(data, at, 2), day = number(data, at + 3, 2);
        unsigned year = number(data, at + 6, 4);
        if (month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 1980 && year <= 2099) {
            *date = platform::DosDate{static_cast<uint16_t>(year), static_cast<uint8_t>(month),
                                      static_cast<uint8_t>(day)};
            return true;
        }
    }
    return false;
}

// The DOS requests the program makes, the ones a fault can strike.
constexpr uint8_t faultFunctions[] = {
    DosFunction::getVersion,     DosFunction::resizeBlock,
    DosFunction::currentDrive,   DosFunction::currentDirectory,
    DosFunction::getDate,        DosFunction::open,
    DosFunction::deviceControl,  DosFunction::movePointer,
    DosFunction::read,           DosFunction::close,
    DosFunction::loadAndExecute,
};

sim::DosFault chooseFault(Choices& choose) {
    const uint8_t function = faultFunctions[choose.below(sizeof faultFunctions)];
    sim::DosFault fault = sim::fault(function).onCall(1 + choose.below(4));
    static const uint16_t errorCodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 18, 21, 32, 83};
    switch (choose.below(6)) {
        case 0:
            return fault.failsWith(errorCodes[choose.below(sizeof errorCodes / 2)]);
        case 1:
            return fault.raisesCriticalError(static_cast<uint16_t>(choose.below(0x100)));
        case 2:
            return fault.raisesCriticalError(static_cast<uint16_t>(choose.below(16))).failsWith(83);
        case 3:
            return fault.withCtrlBreak();
        case 4:
            return function == DosFunction::read
                       ? fault.readsMoreThanAsked(static_cast<uint16_t>(1 + choose.below(0x200)))
                       : fault.failsWith(errorCodes[choose.below(sizeof errorCodes / 2)]);
        default:
            return function == DosFunction::deviceControl ? fault.reportsCharacterDevice()
                                                          : fault.withCtrlBreak();
    }
}

void failWith(const std::vector<std::string>& faults, const char* ending) {
    for (const std::string& fault : faults) {
        fprintf(stderr, "not a clean end: %s\n", fault.c_str());
    }
    if (ending != nullptr) {
        fprintf(stderr, "the run %s\n", ending);
    }
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Choices choose(data, size);
    sim::Config config;
    platform::DosDate found{};
    if (dateInInput(data, size, &found) && !choose.oneIn(4)) {
        config.date = found;
    } else {
        config.date = platform::DosDate{static_cast<uint16_t>(1980 + choose.below(120)),
                                        static_cast<uint8_t>(1 + choose.below(12)),
                                        static_cast<uint8_t>(1 + choose.below(28))};
    }
    static const uint8_t modes[] = {0, 1, 2, 3, 7};
    config.videoMode = modes[choose.below(sizeof modes)];
    config.cursorRow = static_cast<uint8_t>(choose.below(25));
    config.dos = platform::DosVersion{static_cast<uint8_t>(choose.oneIn(4) ? 2 : 5), 0};
    const bool inWork = choose.oneIn(2);
    config.currentDirectory = inWork ? "\\WORK" : "\\";
    static const uint16_t memories[] = {
        sim::simulatedImageParagraphs, 0x460, 0x800,
        sim::simulatedImageParagraphs + sim::interpreterParagraphs + 0x40,
        sim::defaultMemoryParagraphs};
    config.memoryParagraphs = memories[choose.below(sizeof memories / 2)];
    if (choose.oneIn(3)) {
        config.blockParagraphs = static_cast<uint16_t>(
            sim::simulatedImageParagraphs +
            choose.below(config.memoryParagraphs - sim::simulatedImageParagraphs + 1u));
    }
    config.environmentClosed = !choose.oneIn(8);
    if (choose.oneIn(8)) {
        config.environment = {"PATH=C:\\"};
    }
    // A long countdown costs real time even on virtual time: a few seconds of it
    // show everything the countdown does.
    config.stopAtTick = 200;

    sim::Machine machine(config);
    const std::string folder = inWork ? "\\WORK\\" : "\\";
    if (inWork) {
        machine.addDirectory("\\WORK");
    }
    machine.addFile(folder + "RERADIZ.CTL", std::string(reinterpret_cast<const char*>(data), size));
    machine.addFile(folder + "NOTES.TXT", "Backup the disks.\r\n");
    if (choose.oneIn(2)) {
        machine.injectFault(chooseFault(choose));
    }
    const sim::RunResult result = machine.run();
    std::vector<std::string> faults = support::cleanEndFaults(machine, result);
    const bool stopped = result.ending == sim::Ending::StoppedAtTick;
    if (!result.exited() && !stopped) {
        failWith(faults, "neither ended nor was stopped");
    }
    // A close DOS refused at the end leaves its handle with DOS: the program
    // ignores the failure, as it must.
    const auto closes = machine.record().dosCalls(DosFunction::close);
    if (!closes.empty() && closes.back().failed && closes.back().faultInjected) {
        const std::string refused = "handle " + std::to_string(closes.back().handle) + " left open";
        for (auto it = faults.begin(); it != faults.end(); ++it) {
            if (*it == refused) {
                faults.erase(it);
                break;
            }
        }
    }
    if (!faults.empty()) {
        failWith(faults, nullptr);
    }
    return 0;
}
