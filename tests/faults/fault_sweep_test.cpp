// The fault sweep. A few ordinary runs are made first; every DOS request in their
// records is a site, and at each site every failure class is injected in turn:
// the DOS error codes a disk or a network gives, request and extended codes that
// disagree, each critical-error code alone and with a failure, error words with
// more than the code in them, Ctrl+Break during the call, a device answer and an
// over-long read. Each case must end cleanly (tests/clean_end.h) and either report
// the number the translation table below gives at the location of the request's
// step, or, where the program ignores the failure, end exactly as the run without
// it did.
//
// What the program must do is stated here, on its own: the translation table, the
// step locations and, for each run, which step makes each request. Nothing is taken
// from the program's own table or from the step the program says it is in.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "platform/dos_functions.h"
#include "platform/hardware.h"
#include "platform/sim/machine.h"
#include "tests/clean_end.h"
#include "tests/support.h"

namespace {

// --- The translation of a failed DOS request ---------------------------------------

struct TranslationEntry {
    uint16_t entry;
    uint8_t runError;
    const char* meaning;
};

// Entries 0 to 18 are DOS error codes; 19 to 34 are critical-error codes 0 to 15.
constexpr TranslationEntry translationTable[] = {
    {0, 51, "no error"},
    {1, 75, "invalid function"},
    {2, 53, "file not found"},
    {3, 76, "path not found"},
    {4, 67, "too many open files"},
    {5, 75, "access denied"},
    {6, 51, "invalid handle"},
    {7, 242, "memory control blocks destroyed"},
    {8, 7, "insufficient memory"},
    {9, 242, "invalid memory block address"},
    {10, 242, "invalid environment"},
    {11, 51, "invalid format"},
    {12, 51, "invalid access code"},
    {13, 51, "invalid data"},
    {14, 68, "reserved"},
    {15, 68, "invalid drive"},
    {16, 75, "attempt to remove the current directory"},
    {17, 74, "not the same device"},
    {18, 53, "no more files"},
    {19, 70, "write-protected disk; critical code 0"},
    {20, 68, "unit not recognised; critical code 1"},
    {21, 71, "drive not ready; critical code 2"},
    {22, 51, "command not recognised; critical code 3"},
    {23, 72, "data error (CRC); critical code 4"},
    {24, 51, "bad request structure length; critical code 5"},
    {25, 72, "seek error; critical code 6"},
    {26, 72, "media type not recognised; critical code 7"},
    {27, 72, "sector not found; critical code 8"},
    {28, 27, "printer out of paper; critical code 9"},
    {29, 72, "write fault; critical code 10"},
    {30, 72, "read fault; critical code 11"},
    {31, 57, "general failure; critical code 12"},
    {32, 51, "critical code 13"},
    {33, 51, "critical code 14"},
    {34, 51, "critical code 15"},
};

constexpr uint16_t firstCriticalEntry = 19;
constexpr uint16_t lastDos2Entry = 18;
constexpr uint16_t lastExtendedEntry = 31;
constexpr uint16_t sharingViolation = 32;
constexpr uint16_t lockViolation = 33;
constexpr uint8_t sharingRunError = 70;
constexpr uint8_t accessDeniedRunError = 75;
constexpr uint8_t firstDosWithExtendedError = 3;
// The handler is given the error word; the code is the low four bits of its low byte.
constexpr uint16_t criticalCodeMask = 0x000F;
// Numbers above this one are reported without a location.
constexpr uint8_t lastRunErrorWithLocation = 240;

uint8_t tableEntry(uint16_t entry) {
    for (const TranslationEntry& row : translationTable) {
        if (row.entry == entry) {
            return row.runError;
        }
    }
    ADD_FAILURE() << "no translation entry " << entry;
    return 0;
}

struct FailedRequest {
    uint8_t dosMajor = 0;
    std::optional<uint16_t> criticalErrorWord;  // the handler was called with it
    uint16_t requestCode = 0;                   // AX of the failed request
    uint16_t extendedCode = 0;                  // what 59h reports
};

uint8_t expectedRunError(const FailedRequest& failed) {
    if (failed.criticalErrorWord) {
        return tableEntry(firstCriticalEntry + (*failed.criticalErrorWord & criticalCodeMask));
    }
    if (failed.dosMajor >= firstDosWithExtendedError) {
        const uint16_t code = failed.extendedCode;
        if (code == sharingViolation || code == lockViolation) {
            return sharingRunError;
        }
        return code > lockViolation ? accessDeniedRunError : tableEntry(code);
    }
    const uint16_t code = failed.requestCode;
    return tableEntry(code <= lastDos2Entry ? code : firstCriticalEntry);
}

static_assert(lastExtendedEntry + 1 == sharingViolation);

// --- The steps and their locations ---------------------------------------------------

enum class Step : uint8_t {
    startUp,  // before the first step: nothing has a location yet
    captureStartDir,
    openControlFile,
    readDelaySeconds,
    checkAfterDelaySeconds,
    readTriggerDate,
    readRunAfter,
    buildTodayText,
    readAfterCommand,
    readReminderFile,
    closeControlFile,
    joinTypeAndStartDir,
    joinReminderFile,
    runTypeCommand,
    checkAfterTypeCommand,
    checkDuringPause,
    runAfterCommand,
    checkAfterAfterCommand,
    atTheEnd,  // the closing of every file at the end, after whatever step ran last
};

struct StepLocation {
    Step step;
    uint16_t location;
};

// The steps that can fail, in the order the program runs them, with the location
// each one reports after " at pgm-ctr:".
constexpr StepLocation stepLocations[] = {
    {Step::captureStartDir, 10},         {Step::openControlFile, 20},
    {Step::readDelaySeconds, 30},        {Step::checkAfterDelaySeconds, 40},
    {Step::readTriggerDate, 50},         {Step::readRunAfter, 60},
    {Step::buildTodayText, 70},          {Step::readAfterCommand, 80},
    {Step::readReminderFile, 90},        {Step::closeControlFile, 100},
    {Step::joinTypeAndStartDir, 110},    {Step::joinReminderFile, 120},
    {Step::runTypeCommand, 130},         {Step::checkAfterTypeCommand, 140},
    {Step::checkDuringPause, 150},       {Step::runAfterCommand, 160},
    {Step::checkAfterAfterCommand, 170},
};

std::optional<uint16_t> locationOf(Step step) {
    for (const StepLocation& row : stepLocations) {
        if (row.step == step) {
            return row.location;
        }
    }
    return std::nullopt;
}

std::string reportFor(uint8_t number, Step step) {
    std::string report = "Error " + std::to_string(number);
    if (number <= lastRunErrorWithLocation) {
        const std::optional<uint16_t> location = locationOf(step);
        report += " at pgm-ctr: " + (location ? std::to_string(*location) : "(none)");
    }
    return report;
}

// --- The requests each run makes, and the step that makes each ----------------------

struct Request {
    uint8_t function;
    Step step;
};

using Requests = std::vector<Request>;

Requests operator+(Requests a, const Requests& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The version, then the block cut down to the program and grown as far as DOS lets it.
const Requests startUp = {{DosFunction::getVersion, Step::startUp},
                          {DosFunction::resizeBlock, Step::startUp},
                          {DosFunction::resizeBlock, Step::startUp}};
const Requests captureStartDir = {{DosFunction::currentDrive, Step::captureStartDir},
                                  {DosFunction::currentDirectory, Step::captureStartDir}};
// The open, whether the handle is a device, and the first block.
const Requests openControlFile = {{DosFunction::open, Step::openControlFile},
                                  {DosFunction::deviceControl, Step::openControlFile},
                                  {DosFunction::read, Step::openControlFile}};
const Requests openFails = {{DosFunction::open, Step::openControlFile}};
const Requests buildTodayText = {{DosFunction::getDate, Step::buildTodayText}};
const Requests closeControlFile = {{DosFunction::close, Step::closeControlFile}};
const Requests closeAtTheEnd = {{DosFunction::close, Step::atTheEnd}};

// The next block, read from the byte after the last one taken, by the reader that
// needs its first byte.
Requests nextBlock(Step reader) {
    return {{DosFunction::movePointer, reader}, {DosFunction::read, reader}};
}

// The block cut down to what the program uses, the command, and the block grown back:
// the largest size asked, then that size.
Requests command(Step step) {
    return {{DosFunction::resizeBlock, step},
            {DosFunction::loadAndExecute, step},
            {DosFunction::resizeBlock, step},
            {DosFunction::resizeBlock, step}};
}

const Requests triggerDayRun = startUp + captureStartDir + openControlFile + buildTodayText +
                               closeControlFile + command(Step::runTypeCommand) +
                               command(Step::runAfterCommand);
const Requests otherDayRun =
    startUp + captureStartDir + openControlFile + buildTodayText + closeAtTheEnd;

// --- The runs the sites come from -------------------------------------------------

struct Baseline {
    const char* name;
    platform::DosVersion dos;
    std::string controlFile;
    Requests requests;  // every request but 59h, 09h and 4Ch, in order
    // The report the run ends with, if any: the number and the step.
    std::optional<std::pair<uint8_t, Step>> report;
    bool reminderFilePresent = true;
};

const std::string twoBlocks =
    support::controlFile({"10", (std::string(140, ' ') + "12-24-1991").c_str(), "Y"});

// Bytes 0 to 17 are the first three lines; the fourth value's leading blanks run
// over byte 128 and the fifth's over byte 256.
const std::string blocksInLaterReaders =
    support::controlFile({"1", "03-15-1991", "Y", (std::string(150, ' ') + "ECHO done").c_str(),
                          (std::string(100, ' ') + "NOTES.TXT").c_str()});

// Line 3 is padded so that its CR is byte 127: the LF after it is the first byte of
// the second block, and the reader of line 3 looks for it.
const std::string lineEndAcrossBlocks = support::controlFile(
    {"1", "03-15-1991", (std::string(111, ' ') + "Y").c_str(), "ECHO done", "NOTES.TXT"});

// Line 3 ends with the first block: the fourth value begins the second.
const std::string valueAtSecondBlock = support::controlFile(
    {"1", "03-15-1991", (std::string(110, ' ') + "Y").c_str(), "ECHO done", "NOTES.TXT"});

// Exactly 128 bytes, the last value without a line end: its reader asks for the
// second block to find where it ends, and DOS gives no bytes.
const std::string endsWithTheFirstBlock =
    support::controlFile({"1", "03-15-1991", "Y", "ECHO done"}) + std::string(90, ' ') +
    "NOTES.TXT";

const std::vector<Baseline>& baselines() {
    const std::string triggerDay = support::triggerDayFile("1", "Y", "ECHO done");
    static const std::vector<Baseline> all = {
        {"TriggerDay", {5, 0}, triggerDay, triggerDayRun, {}},
        {"TwoBlocks",
         {5, 0},
         twoBlocks,
         startUp + captureStartDir + openControlFile + nextBlock(Step::readTriggerDate) +
             buildTodayText + closeAtTheEnd,
         {}},
        {"OtherDay", {5, 0}, support::otherDayFile(), otherDayRun, {}},
        {"Dos2TriggerDay", {2, 0}, triggerDay, triggerDayRun, {}},
        {"Dos2OtherDay", {2, 11}, support::otherDayFile(), otherDayRun, {}},
        {"Dos30TriggerDay", {3, 0}, triggerDay, triggerDayRun, {}},
        {"Dos33OtherDay", {3, 30}, support::otherDayFile(), otherDayRun, {}},
        {"RunAfterN",
         {5, 0},
         support::triggerDayFile("1", "N", "ECHO done"),
         startUp + captureStartDir + openControlFile + buildTodayText + closeControlFile +
             command(Step::runTypeCommand),
         {}},
        {"NoReminderFile", {5, 0}, triggerDay, triggerDayRun, {}, false},
        {"BlocksInLaterReaders",
         {5, 0},
         blocksInLaterReaders,
         startUp + captureStartDir + openControlFile + buildTodayText +
             nextBlock(Step::readAfterCommand) + nextBlock(Step::readReminderFile) +
             closeControlFile + command(Step::runTypeCommand) + command(Step::runAfterCommand),
         {}},
        {"LineEndAcrossBlocks",
         {5, 0},
         lineEndAcrossBlocks,
         startUp + captureStartDir + openControlFile + nextBlock(Step::readRunAfter) +
             buildTodayText + closeControlFile + command(Step::runTypeCommand) +
             command(Step::runAfterCommand),
         {}},
        {"ValueAtSecondBlock",
         {5, 0},
         valueAtSecondBlock,
         startUp + captureStartDir + openControlFile + buildTodayText +
             nextBlock(Step::readAfterCommand) + closeControlFile + command(Step::runTypeCommand) +
             command(Step::runAfterCommand),
         {}},
        {"EndsWithTheFirstBlock",
         {5, 0},
         endsWithTheFirstBlock,
         startUp + captureStartDir + openControlFile + buildTodayText +
             nextBlock(Step::readReminderFile) + closeControlFile + command(Step::runTypeCommand) +
             command(Step::runAfterCommand),
         {}},
        {"NoValueAfterTheNumber",
         {5, 0},
         support::controlFile({"10"}),
         // The date's reader finds the block used up and asks for the next: none.
         startUp + captureStartDir + openControlFile + nextBlock(Step::readTriggerDate) +
             closeAtTheEnd,
         std::make_pair(uint8_t{62}, Step::readTriggerDate)},
        {"NumberOutOfRange",
         {5, 0},
         support::controlFile({"40000", "03-15-1991", "Y"}),
         startUp + captureStartDir + openControlFile + closeAtTheEnd,
         std::make_pair(uint8_t{6}, Step::checkAfterDelaySeconds)},
        {"NoControlFile",
         {5, 0},
         "",
         startUp + captureStartDir + openFails,
         std::make_pair(uint8_t{53}, Step::openControlFile)},
        {"Dos2NoControlFile",
         {2, 0},
         "",
         startUp + captureStartDir + openFails,
         std::make_pair(uint8_t{53}, Step::openControlFile)},
    };
    return all;
}

sim::Machine* newMachine(const Baseline& baseline) {
    sim::Config config;
    config.dos = baseline.dos;
    auto* machine = new sim::Machine(config);
    if (!baseline.controlFile.empty()) {
        machine->addFile("\\RERADIZ.CTL", baseline.controlFile);
    }
    if (baseline.reminderFilePresent) {
        machine->addFile("\\NOTES.TXT", "Backup.\r\n");
    }
    return machine;
}

// What a run left that a failure the program ignores must not change.
struct Outcome {
    std::vector<std::string> rows;
    std::vector<uint8_t> attributes;
    uint16_t cursorWord = 0;
    std::vector<std::string> commands;

    bool operator==(const Outcome& other) const {
        return rows == other.rows && attributes == other.attributes &&
               cursorWord == other.cursorWord && commands == other.commands;
    }
};

Outcome outcomeOf(const sim::Machine& machine) {
    Outcome outcome;
    for (int row = 1; row <= hardware::textRows; ++row) {
        outcome.rows.push_back(support::row(machine, row));
        for (int column = 1; column <= machine.columns(); ++column) {
            outcome.attributes.push_back(support::attribute(machine, row, column));
        }
    }
    outcome.cursorWord = machine.cursorWord();
    for (const sim::ExecCall& call : machine.execCalls()) {
        outcome.commands.push_back(call.commandText());
    }
    return outcome;
}

// The requests a run made that the baselines state; 59h and 09h come only after a
// failure and 4Ch ends every run.
bool stated(uint8_t function) {
    return function != DosFunction::exit && function != DosFunction::extendedError &&
           function != DosFunction::writeString;
}

// What the cursor row holds up to the cursor.
std::string upToCursor(const sim::Machine& machine) {
    const auto [row, column] = support::cursor(machine);
    return support::rowStart(machine, row, static_cast<size_t>(column - 1));
}

// --- Sites: every DOS request of a baseline -----------------------------------------

// How the program treats a failure of the request, by what the request is for.
enum class Role : uint8_t {
    Checked,  // a failure, or a critical error during it, is a run-time error at its step
    Ignored,  // nothing the program does depends on the outcome
    Shrink,   // 4Ah before a command: a refusal leaves no room to load the interpreter
    EndClose  // 3Eh at the program's end: a refusal is ignored, the handle stays DOS's
};

struct Site {
    size_t baseline;
    sim::DosCall call;
    Step step;  // from the baseline's statement, not from the record
    Role role;
    bool keyboardHooked;  // the program's keyboard hook was in place during the request
    std::string name;
};

// gtest names a failing case by its site.
void PrintTo(const Site& site, std::ostream* out) {
    *out << site.name;
}

Role roleOf(const Requests& requests, size_t i) {
    const Request& request = requests[i];
    const uint8_t next = i + 1 < requests.size() ? requests[i + 1].function : 0;
    switch (request.function) {
        case DosFunction::getVersion:  // these three have no failure to report
        case DosFunction::currentDrive:
        case DosFunction::getDate:
            return Role::Ignored;
        case DosFunction::resizeBlock:
            return next == DosFunction::loadAndExecute ? Role::Shrink : Role::Ignored;
        case DosFunction::close:
            return request.step == Step::atTheEnd ? Role::EndClose : Role::Checked;
        default:
            return Role::Checked;
    }
}

struct Baselines {
    std::vector<Outcome> outcomes;
    std::vector<std::vector<sim::DosCall>> calls;  // the stated ones, as each run made them
    std::vector<Site> sites;
};

const Baselines& runBaselines() {
    static const Baselines made = [] {
        Baselines b;
        for (size_t i = 0; i < baselines().size(); ++i) {
            const Baseline& baseline = baselines()[i];
            std::unique_ptr<sim::Machine> machine(newMachine(baseline));
            machine->run();
            b.outcomes.push_back(outcomeOf(*machine));
            // The stated requests, and whether vector 09h was the program's at each.
            std::vector<sim::DosCall> calls;
            std::vector<bool> hooked;
            const platform::FarPointer atStart =
                machine->vectorsAtStart()[hardware::Vector::keyboard];
            platform::FarPointer keyboard = atStart;
            for (const sim::Entry& entry : machine->record().entries()) {
                if (const auto* change = std::get_if<sim::VectorChange>(&entry.what);
                    change != nullptr && change->vector == hardware::Vector::keyboard) {
                    keyboard = change->after;
                }
                if (const auto* call = std::get_if<sim::DosCall>(&entry.what);
                    call != nullptr && stated(call->function)) {
                    calls.push_back(*call);
                    hooked.push_back(keyboard != atStart);
                }
            }
            b.calls.push_back(calls);
            // Sites only where the run went as stated; RunsMakeTheStatedRequests says
            // where it did not.
            const size_t agreeing = std::min(calls.size(), baseline.requests.size());
            for (size_t c = 0; c < agreeing; ++c) {
                const Request& request = baseline.requests[c];
                if (calls[c].function != request.function) {
                    break;
                }
                char name[80];
                std::snprintf(name, sizeof name, "%s_%02X_call%u_%zu", baseline.name,
                              request.function, calls[c].occurrence, c);
                b.sites.push_back(
                    Site{i, calls[c], request.step, roleOf(baseline.requests, c), hooked[c], name});
            }
        }
        return b;
    }();
    return made;
}

class StatedRuns : public testing::TestWithParam<size_t> {};

// Each run makes the requests stated for it, each at the location of its step, and
// ends with the report stated for it or with no report.
TEST_P(StatedRuns, MakeTheStatedRequestsAtTheirStepsAndEndAsStated) {
    const Baseline& baseline = baselines()[GetParam()];
    const std::vector<sim::DosCall>& calls = runBaselines().calls[GetParam()];
    ASSERT_EQ(calls.size(), baseline.requests.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE("request " + std::to_string(i));
        EXPECT_EQ(calls[i].function, baseline.requests[i].function);
        if (const std::optional<uint16_t> location = locationOf(baseline.requests[i].step)) {
            EXPECT_EQ(calls[i].step, *location);
        }
    }
    std::unique_ptr<sim::Machine> machine(newMachine(baseline));
    machine->run();
    const std::string shown = upToCursor(*machine);
    if (baseline.report) {
        const std::string report = reportFor(baseline.report->first, baseline.report->second);
        EXPECT_EQ(shown, std::string(shown.size() - report.size(), ' ') + report);
    } else {
        EXPECT_EQ(shown.find("Error"), std::string::npos) << shown;
        EXPECT_EQ(machine->execCalls().size(),
                  static_cast<size_t>(std::count_if(
                      baseline.requests.begin(), baseline.requests.end(),
                      [](const Request& r) { return r.function == DosFunction::loadAndExecute; })));
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, StatedRuns, testing::Range(size_t{0}, baselines().size()),
                         [](const testing::TestParamInfo<size_t>& p) {
                             return std::string(baselines()[p.param].name);
                         });

// --- Failure classes ----------------------------------------------------------------

enum class Kind : uint8_t {
    Error,             // the request fails with `code`; 59h reports the same
    ErrorPair,         // the request fails with `code`; 59h reports `extended`
    Critical,          // the handler is called with `code` as its error word
    CriticalAndError,  // and the request fails with 83 after it
    Break,             // Ctrl+Break while the request runs
    Device,            // 44h answers that the file is a character device
    LongRead,          // 3Fh reports more bytes than it was asked for
};

// The control file is read in blocks of this many bytes.
constexpr uint16_t blockBytes = 128;

struct FailureClass {
    Kind kind;
    uint16_t code = 0;
    uint16_t extended = 0;

    std::string name() const {
        switch (kind) {
            case Kind::Error:
                return "error=" + std::to_string(code);
            case Kind::ErrorPair:
                return "error=" + std::to_string(code) + ",extended=" + std::to_string(extended);
            case Kind::Critical:
                return "critical word=" + std::to_string(code);
            case Kind::CriticalAndError:
                return "critical word=" + std::to_string(code) + ",error=83";
            case Kind::Break:
                return "break";
            case Kind::Device:
                return "character device";
            case Kind::LongRead:
                return "read reports " + std::to_string(code) + " more";
        }
        return "";
    }

    // The classes that change what one request answers apply to that request only.
    // A read that reports more than it was asked for can be told from a true one
    // only when it was asked for a whole block and filled it: a short read that
    // reports a byte more than it gave is indistinguishable from a longer file.
    bool appliesTo(const sim::DosCall& call) const {
        switch (kind) {
            case Kind::Device:
                return call.function == DosFunction::deviceControl;
            case Kind::LongRead:
                return call.function == DosFunction::read && call.result == blockBytes;
            default:
                return true;
        }
    }
};

// The Break key's make code, 46h, as the keyboard sends it.
constexpr uint8_t breakMakeCode = 0x46;

// With a failed request after a critical error DOS reports 83, "fail on INT 24".
constexpr uint16_t failOnCriticalError = 83;

std::vector<FailureClass> failureClasses() {
    std::vector<FailureClass> classes;
    // Every code of the table, the sharing codes and those beyond, and one far out.
    for (uint16_t code = 0; code <= 36; ++code) {
        classes.push_back({Kind::Error, code});
    }
    for (uint16_t code : std::initializer_list<uint16_t>{50, failOnCriticalError, 0xFFFF}) {
        classes.push_back({Kind::Error, code});
    }
    // A request code and an extended code that give different numbers: the DOS
    // version decides which one counts.
    const std::pair<uint16_t, uint16_t> pairs[] = {
        {2, 5}, {5, 2}, {3, 32}, {19, 34}, {4, 0}, {failOnCriticalError, 2}, {8, 33}, {32, 8},
    };
    for (const auto& [request, extended] : pairs) {
        classes.push_back({Kind::ErrorPair, request, extended});
    }
    // Each code alone, then words with more in them than the code: only its low four
    // bits count.
    std::vector<uint16_t> words;
    for (uint16_t code = 0; code <= 15; ++code) {
        words.push_back(code);
    }
    for (uint16_t word : std::initializer_list<uint16_t>{0x0010, 0x0014, 0x001F, 0x00A2, 0x00FC,
                                                         0x0104, 0x7F0B, 0xFFFF}) {
        words.push_back(word);
    }
    for (uint16_t word : words) {
        classes.push_back({Kind::Critical, word});
        classes.push_back({Kind::CriticalAndError, word});
    }
    classes.push_back({Kind::Break});
    classes.push_back({Kind::Device});
    classes.push_back({Kind::LongRead, 1});
    classes.push_back({Kind::LongRead, 60});
    return classes;
}

sim::DosFault faultFor(const sim::DosCall& call, const FailureClass& c) {
    sim::DosFault fault = sim::fault(call.function).onCall(call.occurrence);
    switch (c.kind) {
        case Kind::Error:
            return fault.failsWith(c.code);
        case Kind::ErrorPair:
            return fault.failsWith(c.code).withExtendedError(c.extended);
        case Kind::Critical:
            return fault.raisesCriticalError(c.code);
        case Kind::CriticalAndError:
            return fault.raisesCriticalError(c.code).failsWith(failOnCriticalError);
        case Kind::Break:
            return fault.withCtrlBreak();
        case Kind::Device:
            return fault.reportsCharacterDevice();
        case Kind::LongRead:
            return fault.readsMoreThanAsked(c.code);
    }
    return fault;
}

bool requestFails(const FailureClass& c) {
    return c.kind == Kind::Error || c.kind == Kind::ErrorPair || c.kind == Kind::CriticalAndError;
}

bool judgedByTheTable(const FailureClass& c) {
    return requestFails(c) || c.kind == Kind::Critical;
}

// The report the translation table gives for the class at the site.
std::string expectedReport(const Site& site, const FailureClass& c, uint8_t dosMajor) {
    FailedRequest failed;
    failed.dosMajor = dosMajor;
    if (site.role == Role::Shrink) {
        // The block kept its size, so the load that follows finds no room for the
        // interpreter: DOS refuses it with error 8.
        failed.requestCode = failed.extendedCode = DosError::notEnoughMemory;
    } else if (c.kind == Kind::Critical || c.kind == Kind::CriticalAndError) {
        failed.criticalErrorWord = c.code;
    } else {
        failed.requestCode = c.code;
        failed.extendedCode = c.kind == Kind::ErrorPair ? c.extended : c.code;
    }
    return reportFor(expectedRunError(failed), site.step);
}

// --- The sweep -------------------------------------------------------------------------

size_t casesRun = 0;
size_t casesFailed = 0;
std::chrono::steady_clock::duration sweepTime{};

// Counts the cases that had a failure, for the figures.
class CaseCount {
  public:
    CaseCount() : before_(failures()) { ++casesRun; }
    ~CaseCount() { casesFailed += failures() > before_ ? 1 : 0; }
    CaseCount(const CaseCount&) = delete;
    CaseCount& operator=(const CaseCount&) = delete;

  private:
    static int failures() {
        const testing::TestResult* result =
            testing::UnitTest::GetInstance()->current_test_info()->result();
        int failed = 0;
        for (int i = 0; i < result->total_part_count(); ++i) {
            failed += result->GetTestPartResult(i).failed() ? 1 : 0;
        }
        return failed;
    }
    int before_;
};

class FaultSweep : public testing::TestWithParam<Site> {};

TEST_P(FaultSweep, EveryFailureClassEndsCleanlyWithTheRightReport) {
    const Site& site = GetParam();
    const Baseline& baseline = baselines()[site.baseline];
    const Outcome& unfaulted = runBaselines().outcomes[site.baseline];
    const auto started = std::chrono::steady_clock::now();
    for (const FailureClass& c : failureClasses()) {
        if (!c.appliesTo(site.call)) {
            continue;
        }
        SCOPED_TRACE(c.name());
        const CaseCount counted;
        std::unique_ptr<sim::Machine> machine(newMachine(baseline));
        machine->injectFault(faultFor(site.call, c));
        const sim::RunResult result = machine->run();

        // The struck request as this run made it, and where it stands in the record.
        const std::vector<sim::DosCall> calls = machine->record().all<sim::DosCall>();
        size_t struck = calls.size();
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].faultInjected) {
                struck = i;
            }
        }
        ASSERT_LT(struck, calls.size()) << "the fault did not strike";
        if (const std::optional<uint16_t> location = locationOf(site.step)) {
            EXPECT_EQ(calls[struck].step, *location);
        }

        std::vector<std::string> faults = support::cleanEndFaults(*machine, result);
        if (site.role == Role::EndClose && requestFails(c)) {
            // DOS refused the last close; the program ignores that, so the handle
            // stays open, and nothing else may be wrong.
            const std::string refused = "handle " + std::to_string(site.call.handle) + " left open";
            auto kept = std::remove(faults.begin(), faults.end(), refused);
            EXPECT_EQ(faults.end() - kept, 1);
            faults.erase(kept, faults.end());
        }
        for (const std::string& fault : faults) {
            ADD_FAILURE() << "not a clean end: " << fault;
        }

        const std::string atCursor = upToCursor(*machine);
        if (c.kind == Kind::Break) {
            if (!site.keyboardHooked) {
                // The keyboard is handed back around a command: the break is the
                // command's and DOS's, and the program goes on as before.
                EXPECT_EQ(outcomeOf(*machine), unfaulted);
            } else if (site.step == Step::startUp) {
                // The poll before the first step ends the run: no step runs at all.
                EXPECT_TRUE(machine->record().dosCalls(DosFunction::currentDrive).empty());
                EXPECT_EQ(machine->record().count<sim::CellStore>(), 0u);
            } else if (baseline.report) {
                // The run goes on to its report, which is written without a poll.
                EXPECT_EQ(outcomeOf(*machine), unfaulted);
            } else {
                // Nothing is written after the break: the next write ends the run.
                size_t entry = 0;
                size_t dosSeen = 0;
                const auto& entries = machine->record().entries();
                for (; entry < entries.size() && dosSeen <= struck; ++entry) {
                    dosSeen += std::holds_alternative<sim::DosCall>(entries[entry].what) ? 1 : 0;
                }
                for (; entry < entries.size(); ++entry) {
                    EXPECT_FALSE(std::holds_alternative<sim::CellStore>(entries[entry].what));
                }
                EXPECT_EQ(atCursor.find("Error"), std::string::npos);
                EXPECT_TRUE(machine->keyboardBuffer().empty());
            }
            continue;
        }
        const bool reported =
            judgedByTheTable(c) &&
            (site.role == Role::Checked || (site.role == Role::Shrink && requestFails(c)));
        if (!reported) {
            EXPECT_EQ(outcomeOf(*machine), unfaulted);
            continue;
        }
        const std::string report = expectedReport(site, c, baseline.dos.major);
        EXPECT_EQ(
            atCursor.substr(atCursor.size() >= report.size() ? atCursor.size() - report.size() : 0),
            report);
        EXPECT_EQ(atCursor.rfind("Error"), atCursor.size() - report.size())
            << "the report is not alone on its row: " << atCursor;
    }
    sweepTime += std::chrono::steady_clock::now() - started;
}

INSTANTIATE_TEST_SUITE_P(Sites, FaultSweep, testing::ValuesIn(runBaselines().sites),
                         [](const testing::TestParamInfo<Site>& p) { return p.param.name; });

// --- Ctrl+Break at the polling points -----------------------------------------------

// Runs that write a great deal while the keyboard is the program's: a countdown with
// its pauses, the after-command and the closing screen, and the closing screen alone.
// Each lists the lengths of the texts the program writes, in order: a break ends
// the run at the start of a text, never inside one.
struct BreakBaseline {
    const char* name;
    std::string controlFile;
    std::vector<size_t> textLengths;
};

// The title, then for each count "Delaying ", the number text of one digit and
// " Seconds", then the final line's three texts.
std::vector<size_t> countdownTexts(int counts) {
    std::vector<size_t> lengths = {70};
    for (int i = 0; i <= counts; ++i) {
        lengths.insert(lengths.end(), {9, 3, i < counts ? size_t{8} : size_t{42}});
    }
    return lengths;
}

// The closing screen's eighteen lines.
const std::vector<size_t> closingTexts = {72, 72, 76, 77, 78, 1,  12, 52, 52,
                                          53, 54, 1,  41, 41, 41, 41, 41, 70};

const std::vector<BreakBaseline>& breakBaselines() {
    static const std::vector<BreakBaseline> all = {
        {"Countdown", support::triggerDayFile("3", "Y", "ECHO done"), countdownTexts(3)},
        {"OtherDay", support::otherDayFile(), {}},
    };
    return all;
}

std::vector<size_t> textLengthsOf(const BreakBaseline& baseline) {
    std::vector<size_t> lengths = baseline.textLengths;
    lengths.insert(lengths.end(), closingTexts.begin(), closingTexts.end());
    return lengths;
}

struct BreakCase {
    size_t baseline;
    uint64_t clock;  // the Break key's make code arrives then
    std::string name;
};

sim::Machine* newBreakMachine(const BreakBaseline& baseline) {
    auto* machine = new sim::Machine;
    machine->addFile("\\RERADIZ.CTL", baseline.controlFile);
    machine->addFile("\\NOTES.TXT", "Backup.\r\n");
    return machine;
}

// The entries of the record that are the program's own screen stores: not those the
// interpreter makes while a command runs, between the block cut down for it and the
// end of the load-and-execute request.
std::vector<bool> programStores(const sim::Machine& machine) {
    const auto& entries = machine.record().entries();
    std::vector<bool> own(entries.size(), false);
    size_t lastRequest = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (std::holds_alternative<sim::CellStore>(entries[i].what)) {
            own[i] = true;
        }
        if (const auto* call = std::get_if<sim::DosCall>(&entries[i].what)) {
            if (call->function == DosFunction::loadAndExecute) {
                std::fill(own.begin() + static_cast<std::ptrdiff_t>(lastRequest),
                          own.begin() + static_cast<std::ptrdiff_t>(i), false);
            }
            lastRequest = i;
        }
    }
    return own;
}

struct BreakRuns {
    std::vector<Outcome> outcomes;
    std::vector<size_t> programStores;
    std::vector<BreakCase> cases;
};

// Every screen write of the runs is a moment for the key, and so is every half tick
// from the start to the end, the pauses of the countdown among them.
const BreakRuns& breakRuns() {
    static const BreakRuns made = [] {
        BreakRuns runs;
        for (size_t i = 0; i < breakBaselines().size(); ++i) {
            std::unique_ptr<sim::Machine> machine(newBreakMachine(breakBaselines()[i]));
            machine->run();
            runs.outcomes.push_back(outcomeOf(*machine));
            const std::vector<bool> own = programStores(*machine);
            runs.programStores.push_back(
                static_cast<size_t>(std::count(own.begin(), own.end(), true)));
            std::vector<uint64_t> clocks;
            for (const sim::Entry& entry : machine->record().entries()) {
                if (std::holds_alternative<sim::CellStore>(entry.what)) {
                    clocks.push_back(entry.clock);
                }
            }
            for (uint64_t clock = sim::clocksPerTick / 2; clock < machine->clock();
                 clock += sim::clocksPerTick / 2) {
                clocks.push_back(clock);
            }
            std::sort(clocks.begin(), clocks.end());
            clocks.erase(std::unique(clocks.begin(), clocks.end()), clocks.end());
            for (uint64_t clock : clocks) {
                runs.cases.push_back(BreakCase{
                    i, clock,
                    std::string(breakBaselines()[i].name) + "_at_" + std::to_string(clock)});
            }
        }
        return runs;
    }();
    return made;
}

// Where the program's keyboard hook took the Break key's make code, if it did.
std::optional<size_t> breakTakenAt(const sim::Machine& machine) {
    const auto& entries = machine.record().entries();
    bool byTheProgram = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (const auto* call = std::get_if<sim::InterruptCall>(&entries[i].what);
            call != nullptr && call->vector == hardware::Vector::keyboard) {
            byTheProgram = call->kind == sim::HandlerKind::ProgramHook;
        }
        if (const auto* read = std::get_if<sim::PortRead>(&entries[i].what);
            read != nullptr && read->port == hardware::Port::keyboardData &&
            read->value == breakMakeCode && byTheProgram) {
            return i;
        }
    }
    return std::nullopt;
}

size_t breakCasesRun = 0;

class BreakSweep : public testing::TestWithParam<size_t> {};

// A break ends the run at the next write: what was being written when the key came
// is finished, and nothing after it is written or run. A break that comes while a
// command runs is the command's, and one after the last write changes nothing.
TEST_P(BreakSweep, EndsAtTheNextWrite) {
    const size_t baseline = GetParam();
    const std::vector<size_t> lengths = textLengthsOf(breakBaselines()[baseline]);
    const size_t unbroken = breakRuns().programStores[baseline];
    size_t stated = 0;
    for (size_t length : lengths) {
        stated += length;
    }
    ASSERT_EQ(unbroken, stated) << "the run without a break writes other texts";
    for (const BreakCase& c : breakRuns().cases) {
        if (c.baseline != baseline) {
            continue;
        }
        SCOPED_TRACE(c.name);
        ++breakCasesRun;
        std::unique_ptr<sim::Machine> machine(newBreakMachine(breakBaselines()[baseline]));
        machine->ctrlBreakAt(c.clock);
        const sim::RunResult result = machine->run();
        for (const std::string& fault : support::cleanEndFaults(*machine, result)) {
            ADD_FAILURE() << "not a clean end: " << fault;
        }
        const std::optional<size_t> taken = breakTakenAt(*machine);
        if (!taken) {
            EXPECT_EQ(outcomeOf(*machine), breakRuns().outcomes[baseline]);
            continue;
        }
        // The program's own stores before the key and in all: the run goes on to the
        // end of the text in progress, or, between two texts, stops before the next
        // one. At a text's first store the key may come just after that text's poll.
        const std::vector<bool> own = programStores(*machine);
        const size_t before = static_cast<size_t>(
            std::count(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(*taken), true));
        const size_t written = static_cast<size_t>(std::count(own.begin(), own.end(), true));
        // The end of the text the key came in, and of the one after it.
        size_t textEnd = 0;
        size_t text = 0;
        for (; text < lengths.size() && textEnd < before; ++text) {
            textEnd += lengths[text];
        }
        const size_t nextEnd = textEnd + (text < lengths.size() ? lengths[text] : 0);
        if (before == textEnd) {
            EXPECT_TRUE(written == textEnd || written == nextEnd)
                << written << " cells written, the key came after " << before;
        } else {
            EXPECT_EQ(written, textEnd) << "the key came after " << before;
        }
        if (written == unbroken) {
            EXPECT_EQ(outcomeOf(*machine), breakRuns().outcomes[baseline]);
            continue;
        }
        EXPECT_EQ(upToCursor(*machine).find("Error"), std::string::npos);
        EXPECT_TRUE(machine->keyboardBuffer().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, BreakSweep, testing::Range(size_t{0}, breakBaselines().size()),
                         [](const testing::TestParamInfo<size_t>& p) {
                             return std::string(breakBaselines()[p.param].name);
                         });

// The sweep's size and time, printed for the record: a figure, not a test.
class SweepFigures : public testing::Environment {
  public:
    void TearDown() override {
        if (casesRun == 0) {
            return;
        }
        std::printf("fault sweep: %zu cases in %.2f s, %zu with a failure; %zu timed breaks\n",
                    casesRun, std::chrono::duration<double>(sweepTime).count(), casesFailed,
                    breakCasesRun);
    }
};

const testing::Environment* const figures = testing::AddGlobalTestEnvironment(new SweepFigures);

}  // namespace
