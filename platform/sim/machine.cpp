/*
 * Builds a simulated PC from a Config, runs a program on it once and lets a test inspect what is
 * left. The constructor fills memory, vectors, files and clock in a fixed order; files, faults,
 * scripts and key events are then added through Machine. During a run, CurrentMachine publishes
 * the machine through one global pointer, which is how the platform services, being free
 * functions, reach it by way of pc(). A service can end the run from any depth by throwing RunEnd,
 * which runWith turns into a RunResult. The inspection methods read the same Pc state afterwards.
 */
#include "platform/sim/machine.h"

#include <stdexcept>

#include "platform/hardware.h"
#include "platform/sim/clock.h"
#include "platform/sim/keyboard.h"
#include "platform/sim/pc.h"
#include "platform/sim/video.h"

namespace sim {
namespace detail {
namespace {

constexpr uint16_t pspMemoryTopOffset = 0x02;
constexpr uint8_t firstDosWithProgramName = 3;
constexpr char unclosedFiller = 'X';

// Not owned. Null except while a CurrentMachine is alive, which pc() relies on to detect a service
// call outside a run.
Pc* current = nullptr;

// Lays out the entries as DOS does, each ended by a zero byte. The entries "A=1" and "B=2" give
// A=1, 0, B=2, 0 and then one more 0 as the closing empty entry.
void writeEnvironment(Pc& pc) {
    std::string block;
    for (const std::string& entry : pc.config.environment) {
        block += entry;
        block += '\0';
    }
    // An unclosed block is filled to its last byte with a non-zero character, so a scan for the
    // closing empty entry finds none within the block.
    if (!pc.config.environmentClosed) {
        block.resize(Layout::environmentMaxBytes, unclosedFiller);
    } else {
        block += '\0';
    }
    // From DOS 3 on, a count word of 1 (low byte first) and the program's full path follow the
    // closing entry. The root directory already ends in a backslash, so one is added only for
    // others: "\WORK" becomes "C:\WORK\" before the file name.
    if (pc.config.environmentClosed && pc.config.dos.major >= firstDosWithProgramName) {
        bool otherDrive = false;
        std::string directory = canonicalPath(pc.files, ".", &otherDrive);
        std::string program = "C:" + directory + (directory == "\\" ? "" : "\\") + "RERADIZ.EXE";
        block += '\x01';
        block += '\0';
        block += program;
        block += '\0';
    }
    if (block.size() > Layout::environmentMaxBytes) {
        throw std::invalid_argument("simulated PC: the environment does not fit its block");
    }
    for (size_t i = 0; i < block.size(); ++i) {
        pc.memory.setByte(linear(Layout::environmentSegment, static_cast<uint16_t>(i)),
                          static_cast<uint8_t>(block[i]));
    }
}

uint16_t startBlockParagraphs(const Config& config) {
    return config.blockParagraphs ? *config.blockParagraphs : config.memoryParagraphs;
}

// The word at offset 02h is the first segment beyond the program's block, so it follows
// blockParagraphs when that is set. The command tail is left empty: count 0, then the CR that ends
// it.
void writeProgramSegmentPrefix(Pc& pc) {
    Memory& m = pc.memory;
    uint32_t psp = linear(Layout::programSegment, 0);
    m.setWord(psp, hardware::Psp::signature);
    m.setWord(psp + pspMemoryTopOffset,
              static_cast<uint16_t>(Layout::programSegment + startBlockParagraphs(pc.config)));
    m.setWord(psp + hardware::Psp::environmentSegment, Layout::environmentSegment);
    m.setByte(psp + hardware::Psp::commandTail, 0);
    m.setByte(psp + hardware::Psp::commandTail + 1, hardware::Byte::carriageReturn);
}

void checkConfig(const Config& config) {
    // The mode is checked first because the page and cursor limits below come from its geometry.
    if (!knownVideoMode(config.videoMode)) {
        throw std::invalid_argument("simulated PC: video mode must be 0, 1, 2, 3 or 7");
    }
    Geometry g = geometryOf(config.videoMode);
    if (config.activePage >= g.pages || config.cursorRow >= screenRows ||
        config.cursorColumn >= g.columns) {
        throw std::invalid_argument("simulated PC: page or cursor outside the screen");
    }
    if (config.blockParagraphs && *config.blockParagraphs > config.memoryParagraphs) {
        throw std::invalid_argument("simulated PC: the block at start is larger than DOS can give");
    }
    if (config.dos.major == 0) {
        throw std::invalid_argument("simulated PC: DOS versions begin at 1.0");
    }
}

}  // namespace

Pc::Pc(Config configuration) : config(std::move(configuration)) {
    // Runs before anything is written, so a bad configuration throws without a half-built machine.
    checkConfig(config);
    installPlatformVectors(*this);
    // Taken after the platform's handlers are installed and before a program can hook any, so it
    // is the table that a run's final vectors are compared with.
    vectorsAtStart = vectorTable(*this);
    initVideo(memory, config);
    cursorShapeAtStart = memory.biosWord(BiosData::cursorShape);
    initKeystrokeBuffer(memory);
    // Must come before writeEnvironment, which resolves "." against the current directory held in
    // the file system.
    initFiles(files, config.driveFolder, config.currentDirectory);
    writeEnvironment(*this);
    writeProgramSegmentPrefix(*this);
    dos.blockParagraphs = startBlockParagraphs(config);
    guardOutsideBlock(*this);
    clock.countAtStart = config.tickCountAtStart % ticksPerDay;
    // The timer chip takes 0 as its longest count, so 0 and values beyond the standard divisor
    // both become the standard divisor.
    clock.divisor = config.timerDivisorAtStart == 0 ||
                            config.timerDivisorAtStart > hardware::ticksPerSecondDivisor
                        ? hardware::ticksPerSecondDivisor
                        : config.timerDivisorAtStart;
    // Without stopAtTick the clock keeps its own default stop time, while the tick limit below is
    // set for every machine.
    if (config.stopAtTick) {
        clock.stopClock = *config.stopAtTick * clocksPerTick;
    }
    clock.limitClock = config.tickLimit * clocksPerTick;
    showTickCounter(*this);
    coprocessorWord = config.coprocessorControlWord;
}

Pc& pc() {
    if (current == nullptr) {
        throw std::logic_error("simulated PC: a service was called outside a run");
    }
    return *current;
}

void setCurrentPc(Pc* machine) {
    current = machine;
}

}  // namespace detail

namespace {

// The observer is shared by all machines and built on first use, so it can be registered even
// during static initialisation elsewhere.
Machine::RunObserver& runObserver() {
    static Machine::RunObserver observer;
    return observer;
}

// Publishes a machine for the length of a scope. The destructor clears the pointer also when an
// exception leaves the run, so a failed test does not block the next one.
class CurrentMachine {
  public:
    explicit CurrentMachine(detail::Pc* machine) {
        // Throwing here means the destructor never runs, so the machine already running stays
        // published.
        if (detail::current != nullptr) {
            throw std::logic_error("simulated PC: one run at a time");
        }
        detail::setCurrentPc(machine);
    }
    ~CurrentMachine() { detail::setCurrentPc(nullptr); }
    CurrentMachine(const CurrentMachine&) = delete;
    CurrentMachine& operator=(const CurrentMachine&) = delete;
};

}  // namespace

Machine::Machine(Config config) : pc_(std::make_unique<detail::Pc>(std::move(config))) {}

Machine::~Machine() = default;

void Machine::addFile(const std::string& path, const std::string& bytes) {
    bool otherDrive = false;
    std::string canonical = detail::canonicalPath(pc_->files, path, &otherDrive);
    // An empty result means the path climbs above the root. The root itself is refused too, since
    // it cannot be a file; addDirectory accepts it.
    if (otherDrive || canonical.empty() || canonical == "\\") {
        throw std::invalid_argument("simulated PC: no place for a file named " + path);
    }
    detail::addOverlayFile(pc_->files, canonical, bytes);
}

void Machine::addDirectory(const std::string& path) {
    bool otherDrive = false;
    std::string canonical = detail::canonicalPath(pc_->files, path, &otherDrive);
    if (otherDrive || canonical.empty()) {
        throw std::invalid_argument("simulated PC: no place for a directory named " + path);
    }
    detail::addOverlayDirectory(pc_->files, canonical);
}

void Machine::injectFault(const DosFault& fault) {
    pc_->dos.faults.push_back(fault);
}

void Machine::scriptCommand(const std::string& name, CommandScript script) {
    std::string key = name;
    // Scripts are looked up by upper-case name. Only a to z are changed, whatever the host's
    // locale, and a second script under the same name replaces the first.
    for (char& c : key) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    pc_->shell.scripts[key] = std::move(script);
}

void Machine::setHooks(CoreHooks hooks) {
    pc_->hooks = std::move(hooks);
}

void Machine::putText(uint8_t row, uint8_t column, const std::string& bytes, uint8_t attribute) {
    uint8_t width = columns();
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Cells are counted through the whole screen, so long text wraps to the next row and stops
        // after the last one. With 80 columns, row 2 and column 78, the first byte is cell 238 and
        // the third is cell 240, which is row 3, column 0.
        size_t at = static_cast<size_t>(row) * width + column + i;
        if (at >= static_cast<size_t>(detail::screenRows) * width) {
            break;
        }
        // The character is the low byte and the attribute the high byte. The cast to uint8_t keeps
        // characters from 80h up from being sign-extended over the attribute.
        pc_->memory.setWord(
            detail::cellAddress(pc_->config, static_cast<uint8_t>(at / width),
                                static_cast<uint8_t>(at % width)),
            static_cast<uint16_t>((attribute << 8) | static_cast<uint8_t>(bytes[i])));
    }
}

void Machine::scanCodesAt(uint64_t clock, const std::vector<uint8_t>& scanCodes) {
    if (ran_) {
        throw std::logic_error("simulated PC: events are scheduled before the run");
    }
    for (size_t i = 0; i < scanCodes.size(); ++i) {
        detail::scheduleEvent(
            pc_->clock, detail::ScheduledEvent{clock + i * keyCodeSpacingClocks,
                                               detail::EventKind::ScanCode, scanCodes[i], false});
    }
}

void Machine::ctrlBreakAt(uint64_t clock) {
    const auto& codes = detail::ctrlBreakScanCodes;
    // Ctrl comes one spacing early, or at 0 when the subtraction would wrap below zero. For clock
    // 10000 the four codes arrive at 5904, 10000, 14096 and 18192.
    scanCodesAt(clock < keyCodeSpacingClocks ? 0 : clock - keyCodeSpacingClocks, {codes[0]});
    scanCodesAt(clock, {codes[1], codes[2], codes[3]});
}

void Machine::typeTextAt(uint64_t clock, const std::string& text) {
    scanCodesAt(clock, detail::scanCodesForText(text));
}

void Machine::interruptAt(uint64_t clock, uint8_t vector) {
    if (ran_) {
        throw std::logic_error("simulated PC: events are scheduled before the run");
    }
    detail::scheduleEvent(
        pc_->clock, detail::ScheduledEvent{clock, detail::EventKind::Interrupt, vector, false});
}

RunResult Machine::run() {
    RunResult result = runWith([] { reradiz::runProgram(); });
    // Reached only when the run ended normally or by RunEnd; any other exception passes straight
    // through. The machine is no longer published by now, so the observer must look at it through
    // Machine's methods and not through services.
    if (runObserver()) {
        runObserver()(*this, result);
    }
    return result;
}

void Machine::observeRuns(RunObserver observer) {
    runObserver() = std::move(observer);
}

RunResult Machine::runWith(const std::function<void()>& program) {
    if (ran_) {
        throw std::logic_error("simulated PC: a machine runs once");
    }
    // Set before the program starts, so that code called during the run cannot schedule further
    // events or start the machine again.
    ran_ = true;
    CurrentMachine running(pc_.get());
    RunResult result{Ending::Returned, 0};
    try {
        program();
    } catch (const detail::RunEnd& end) {
        result = RunResult{end.ending, end.returnCode};
    }
    // Looks once more for writes outside the program's block, covering the time since the last
    // check, such as the one made before an interpreter started.
    detail::checkOutsideBlock(*pc_);
    return result;
}

uint8_t Machine::videoMode() const {
    return pc_->config.videoMode;
}

uint8_t Machine::columns() const {
    return detail::geometryOf(pc_->config.videoMode).columns;
}

uint8_t Machine::activePage() const {
    return pc_->config.activePage;
}

Cell Machine::cell(uint8_t row, uint8_t column) const {
    uint32_t at = detail::cellAddress(pc_->config, row, column);
    return Cell{pc_->memory.byte(at), pc_->memory.byte(at + 1)};
}

std::string Machine::rowText(uint8_t row) const {
    std::string text;
    for (uint8_t column = 0; column < columns(); ++column) {
        text += static_cast<char>(cell(row, column).character);
    }
    return text;
}

uint16_t Machine::cursorWord() const {
    return detail::cursorWordOf(pc_->memory, pc_->config.activePage);
}

uint16_t Machine::cursorShape() const {
    return pc_->memory.biosWord(detail::BiosData::cursorShape);
}

uint16_t Machine::cursorShapeAtStart() const {
    return pc_->cursorShapeAtStart;
}

// The offset steps by the size of a whole page, while the byte count covers only the visible
// cells: 25 rows of 80 columns at 2 bytes each are 4000.
ScreenArea Machine::activePageArea() const {
    detail::Geometry g = detail::geometryOf(pc_->config.videoMode);
    return ScreenArea{g.segment, static_cast<uint16_t>(pc_->config.activePage * g.pageBytes),
                      static_cast<uint16_t>(detail::screenRows * g.columns * 2)};
}

bool Machine::cursorVisible() const {
    return (cursorShape() & hardware::cursorOffBit) == 0;
}

std::array<platform::FarPointer, 256> Machine::vectors() const {
    return detail::vectorTable(*pc_);
}

const std::array<platform::FarPointer, 256>& Machine::vectorsAtStart() const {
    return pc_->vectorsAtStart;
}

platform::FarPointer Machine::platformVector(uint8_t vector) {
    return detail::platformHandler(vector);
}

const Record& Machine::record() const {
    return pc_->record;
}

const std::vector<ExecCall>& Machine::execCalls() const {
    return pc_->execCalls;
}

uint64_t Machine::clock() const {
    return pc_->clock.now;
}

uint32_t Machine::tickCount() const {
    return detail::biosTickCount(pc_->clock);
}

uint16_t Machine::blockParagraphs() const {
    return pc_->dos.blockParagraphs;
}

std::vector<uint16_t> Machine::keyboardBuffer() const {
    return detail::waitingKeystrokes(pc_->memory);
}

uint8_t Machine::shiftFlags() const {
    return pc_->memory.biosByte(detail::BiosData::shiftFlags);
}

uint16_t Machine::coprocessorControlWord() const {
    return pc_->coprocessorWord;
}

uint16_t Machine::coprocessorControlWordAtStart() const {
    return pc_->config.coprocessorControlWord;
}

bool Machine::interruptsEnabled() const {
    return pc_->interrupts.enabled();
}

std::vector<uint16_t> Machine::openHandles() const {
    std::vector<uint16_t> handles;
    // Starts past the five standard devices, so what is listed after a run are the handles the
    // program opened and did not close.
    for (uint16_t handle = detail::firstFileHandle; handle < detail::handleCount; ++handle) {
        if (pc_->files.handles[handle].inUse) {
            handles.push_back(handle);
        }
    }
    return handles;
}

uint8_t Machine::memoryByte(uint32_t linearAddress) const {
    return pc_->memory.byte(linearAddress);
}

}  // namespace sim
