// The simulated PC: a deterministic machine in memory on which the program runs for
// the tests and the scenario runner. Set it up from a Config, add files, faults, key
// events and scripted commands, run it, then look at the screen, the cursor, the
// vector table and the record of what happened.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/hardware.h"
#include "platform/hooks.h"
#include "platform/services.h"
#include "platform/sim/faults.h"
#include "platform/sim/record.h"

namespace platform {

// Vector tables taken before and after a run compare entry by entry.
inline bool operator==(FarPointer a, FarPointer b) {
    return a.offset == b.offset && a.segment == b.segment;
}
inline bool operator!=(FarPointer a, FarPointer b) {
    return !(a == b);
}

}  // namespace platform

namespace sim {

namespace detail {
struct Pc;
}

// Virtual time runs in timer input clocks (hardware::timerInputHz); this many make
// one tick of the BIOS counter at the standard rate.
constexpr uint64_t clocksPerTick = hardware::ticksPerSecondDivisor;

// What every service call costs in virtual time: about 34 microseconds.
constexpr uint64_t serviceCostClocks = 40;

// Paragraphs of the program's loaded image (PSP, code, data and stack) as this
// machine reports them: about 11 KiB, what RERADIZ.EXE takes (708 paragraphs; a
// test holds this against the built program's header).
constexpr uint16_t simulatedImageParagraphs = 0x02C4;

// Memory the stand-in command interpreter needs outside the program's block,
// environment copy included: about what a DOS 5 interpreter takes to load.
constexpr uint16_t interpreterParagraphs = 0x0C00;

// Largest block DOS gives by default: all of 640 KiB above the program segment.
constexpr uint16_t defaultMemoryParagraphs = 0x9000;

// Scan codes of one key press or typed text follow each other this far apart: 3.4 ms.
constexpr uint64_t keyCodeSpacingClocks = 4096;

inline uint64_t ticks(double tickCount) {
    return static_cast<uint64_t>(tickCount * static_cast<double>(clocksPerTick));
}

enum class Processor : uint8_t { i8086, i80286, i80386 };

struct Config {
    std::string driveFolder;  // host folder shown as drive C:, only ever read; empty: none
    platform::DosVersion dos{5, 0};
    Processor processor = Processor::i80286;  // the least RERADIZ.EXE runs on
    bool coprocessor = true;
    uint16_t coprocessorControlWord = 0x037F;
    uint16_t memoryParagraphs = defaultMemoryParagraphs;  // largest block DOS can give
    // The block DOS loaded the program into; by default all of memoryParagraphs.
    std::optional<uint16_t> blockParagraphs;
    std::string currentDirectory = "\\";  // on C:, e.g. "\WORK"
    platform::DosDate date{1991, 3, 15};
    std::vector<std::string> environment{"COMSPEC=C:\\COMMAND.COM"};
    // Without its closing empty entry the block's last entry runs on: the rest of
    // the environment's room holds non-zero bytes, up to the memory block behind it.
    bool environmentClosed = true;
    // BREAK=ON: at every request DOS takes a waiting Ctrl+C and calls interrupt 23h,
    // whose own handler ends the program.
    bool breakChecking = false;
    uint8_t videoMode = 3;  // 0, 1, 2, 3 or 7
    // The mode was set with the keep-screen bit, which service 0Fh reports with it.
    bool modeSetKeepingScreen = false;
    uint8_t activePage = 0;
    uint8_t cursorRow = 0;  // 0-based, on the active page
    uint8_t cursorColumn = 0;
    std::optional<uint16_t> cursorShape;  // default 0607h colour, 0B0Ch monochrome
    uint32_t tickCountAtStart = 0;        // the BIOS counter when the program starts
    uint32_t timerDivisorAtStart = hardware::ticksPerSecondDivisor;  // how channel 0 was left
    std::optional<uint64_t> stopAtTick;  // end the run when virtual time reaches this many ticks
    std::optional<unsigned> stopAtExec;  // end the run at the Nth load-and-execute call
    uint64_t tickLimit = 2'000'000;      // a run still going then is stopped (30 hours)
};

// The load-and-execute call as the machine saw it when the program made it.
struct ExecCall {
    std::string path;
    std::string tail;  // count byte, characters, CR, as far as the count byte reaches
    platform::ExecParameterBlock block{};
    std::array<platform::FarPointer, 256> vectors{};
    uint16_t cursorWord = 0;  // of the active page
    uint16_t cursorShape = 0;
    uint16_t blockParagraphs = 0;  // the program's memory block at the call
    bool interpreterRan = false;
    platform::DosReply reply{};
    uint64_t clock = 0;

    // The tail's characters after the count byte, up to the CR.
    std::string commandText() const;
};

// What a scripted command can do while the stand-in interpreter runs it.
class Interpreter {
  public:
    explicit Interpreter(detail::Pc& pc) : pc_(pc) {}
    // Written as DOS writes to the console: teletype output from the BIOS cursor.
    void print(const std::string& bytes);
    void printLine(const std::string& bytes);
    // Virtual time passes; events fire through whatever vectors are installed.
    void waitTicks(double tickCount);
    void raiseCriticalError(uint16_t errorWord);
    // The load-and-execute call reports this error once the command has ended.
    void failLoad(uint16_t errorCode);

  private:
    detail::Pc& pc_;
};

using CommandScript = std::function<void(Interpreter&, const std::string& arguments)>;

enum class Ending : uint8_t {
    Exited,         // 4Ch
    Terminated,     // 00h
    Returned,       // the program function came back (only with runWith)
    StoppedAtTick,  // Config::stopAtTick
    StoppedAtExec,  // Config::stopAtExec
    TimeLimit,      // Config::tickLimit reached, or far too many service calls
    Stalled,        // the program waits for a key that no event will bring
    CtrlC,          // DOS's own interrupt 23h handler, after a Ctrl+C
};

struct RunResult {
    Ending ending = Ending::Returned;
    uint8_t returnCode = 0;

    bool exited() const {
        return ending == Ending::Exited || ending == Ending::Terminated || ending == Ending::CtrlC;
    }
};

// The core functions the platform's interrupt stubs call. Tests of the machine
// itself can put their own in; by default they are the program's.
struct CoreHooks {
    std::function<reradiz::KeyboardOutcome()> keyboard = reradiz::keyboardHook;
    std::function<uint8_t(uint16_t)> criticalError = reradiz::criticalErrorHook;
    std::function<void()> numericException = reradiz::numericExceptionHook;
    std::function<platform::FarPointer(uint8_t)> savedVector = reradiz::savedVector;
    std::function<uint16_t()> runningStep = reradiz::runningStep;
};

struct Cell {
    uint8_t character = 0;
    uint8_t attribute = 0;
};

// The cells of the active page in screen memory: 25 rows of the mode's columns.
struct ScreenArea {
    uint16_t segment = 0;
    uint16_t offset = 0;
    uint16_t byteCount = 0;
};

class Machine {
  public:
    explicit Machine(Config config = {});
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // --- Setting up, before the run ---------------------------------------------
    // An in-memory file on C: over the host folder; its directories come with it.
    // The path is absolute, e.g. "\WORK\RERADIZ.CTL"; case does not matter.
    void addFile(const std::string& path, const std::string& bytes);
    void addDirectory(const std::string& path);
    void injectFault(const DosFault& fault);
    void scriptCommand(const std::string& name, CommandScript script);
    void setHooks(CoreHooks hooks);
    // Cells on the active page before the program starts (0-based).
    void putText(uint8_t row, uint8_t column, const std::string& bytes, uint8_t attribute);

    // Events at virtual times, in clocks after the program starts.
    // Scan codes follow each other keyCodeSpacingClocks apart.
    void scanCodesAt(uint64_t clock, const std::vector<uint8_t>& scanCodes);
    // Ctrl goes down just before, so that the Break key's own make code (46h)
    // arrives at `clock`; the break codes follow.
    void ctrlBreakAt(uint64_t clock);
    void typeTextAt(uint64_t clock, const std::string& text);
    // An interrupt that is not a key: 02h for a coprocessor exception.
    void interruptAt(uint64_t clock, uint8_t vector);

    // --- Running -----------------------------------------------------------------
    RunResult run();  // the program itself
    RunResult runWith(const std::function<void()>& program);
    // Called after every run() of every machine with how it ended, so that a test
    // suite can check all its runs of the program alike; empty: none.
    using RunObserver = std::function<void(const Machine&, const RunResult&)>;
    static void observeRuns(RunObserver observer);

    // --- Looking at the machine --------------------------------------------------
    uint8_t videoMode() const;
    uint8_t columns() const;
    uint8_t activePage() const;
    Cell cell(uint8_t row, uint8_t column) const;  // active page, 0-based
    std::string rowText(uint8_t row) const;        // the row's character bytes
    uint16_t cursorWord() const;                   // active page: row high, column low
    uint16_t cursorShape() const;
    uint16_t cursorShapeAtStart() const;
    bool cursorVisible() const;
    ScreenArea activePageArea() const;
    std::array<platform::FarPointer, 256> vectors() const;
    const std::array<platform::FarPointer, 256>& vectorsAtStart() const;
    // The vector a machine of this kind starts with, which it recognises as its own.
    static platform::FarPointer platformVector(uint8_t vector);
    const Record& record() const;
    const std::vector<ExecCall>& execCalls() const;
    uint64_t clock() const;
    uint32_t tickCount() const;                    // the BIOS counter, all 32 bits
    uint16_t blockParagraphs() const;              // the program's memory block now
    std::vector<uint16_t> keyboardBuffer() const;  // keystrokes waiting, oldest first
    uint8_t shiftFlags() const;
    uint16_t coprocessorControlWord() const;
    uint16_t coprocessorControlWordAtStart() const;
    bool interruptsEnabled() const;
    std::vector<uint16_t> openHandles() const;
    uint8_t memoryByte(uint32_t linearAddress) const;

  private:
    std::unique_ptr<detail::Pc> pc_;
    bool ran_ = false;
};

}  // namespace sim
