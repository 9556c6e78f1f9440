// The fault sweep. A few ordinary runs are made first; every DOS request in their
// records is a site, and at each site every failure class is injected in turn:
// the DOS error codes a disk or a network gives, each critical-error code alone
// and with a failure, and Ctrl+Break during the call. Each case must end cleanly
// (tests/clean_end.h) and either report the number the translation rule gives at
// the location of the request's step, or, where the program ignores the failure,
// end exactly as the run without it did.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "platform/dos_functions.h"
#include "platform/hardware.h"
#include "platform/sim/machine.h"
#include "runtime/dos_errors.h"
#include "runtime/run_state.h"
#include "tests/clean_end.h"
#include "tests/support.h"

namespace {

// --- The runs the sites come from -------------------------------------------------

struct Baseline {
    const char* name;
    uint8_t dosMajor;
    std::string controlFile;
};

const std::string twoBlocks =
    support::controlFile({"10", (std::string(140, ' ') + "12-24-1991").c_str(), "Y"});

const std::vector<Baseline>& baselines() {
    static const std::vector<Baseline> all = {
        {"TriggerDay", 5, support::triggerDayFile("1", "Y", "ECHO done")},
        {"TwoBlocks", 5, twoBlocks},
        {"OtherDay", 5, support::otherDayFile()},
        {"Dos2TriggerDay", 2, support::triggerDayFile("1", "Y", "ECHO done")},
    };
    return all;
}

sim::Machine* newMachine(const Baseline& baseline) {
    sim::Config config;
    config.dos = platform::DosVersion{baseline.dosMajor, 0};
    auto* machine = new sim::Machine(config);
    machine->addFile("\\RERADIZ.CTL", baseline.controlFile);
    machine->addFile("\\NOTES.TXT", "Backup.\r\n");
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
    for (int row = 1; row <= 25; ++row) {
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
    Role role;
    bool keyboardHooked;  // the program's keyboard hook was in place during the request
    std::string name;
};

// gtest names a failing case by its site.
void PrintTo(const Site& site, std::ostream* out) {
    *out << site.name;
}

Role roleOf(const std::vector<sim::DosCall>& calls, size_t i) {
    const sim::DosCall& call = calls[i];
    const uint8_t next = i + 1 < calls.size() ? calls[i + 1].function : 0;
    switch (call.function) {
        case DosFunction::getVersion:  // these three have no failure to report
        case DosFunction::currentDrive:
        case DosFunction::getDate:
            return Role::Ignored;
        case DosFunction::resizeBlock:
            return next == DosFunction::loadAndExecute ? Role::Shrink : Role::Ignored;
        case DosFunction::close:
            return next == DosFunction::exit ? Role::EndClose : Role::Checked;
        default:
            return Role::Checked;
    }
}

struct Baselines {
    std::vector<Outcome> outcomes;
    std::vector<Site> sites;
};

const Baselines& runBaselines() {
    static const Baselines made = [] {
        Baselines b;
        for (size_t i = 0; i < baselines().size(); ++i) {
            std::unique_ptr<sim::Machine> machine(newMachine(baselines()[i]));
            machine->run();
            b.outcomes.push_back(outcomeOf(*machine));
            const std::vector<sim::DosCall> calls = machine->record().all<sim::DosCall>();
            // Whether vector 09h was the program's at each request, from the record.
            std::vector<bool> hooked;
            platform::FarPointer keyboard = machine->vectorsAtStart()[hardware::Vector::keyboard];
            for (const sim::Entry& entry : machine->record().entries()) {
                if (const auto* change = std::get_if<sim::VectorChange>(&entry.what);
                    change != nullptr && change->vector == hardware::Vector::keyboard) {
                    keyboard = change->after;
                }
                if (std::holds_alternative<sim::DosCall>(entry.what)) {
                    hooked.push_back(keyboard !=
                                     machine->vectorsAtStart()[hardware::Vector::keyboard]);
                }
            }
            for (size_t c = 0; c < calls.size(); ++c) {
                const uint8_t function = calls[c].function;
                // The run ends in 4Ch; 59h and 09h appear only after a failure.
                if (function == DosFunction::exit || function == DosFunction::extendedError ||
                    function == DosFunction::writeString) {
                    continue;
                }
                char name[64];
                std::snprintf(name, sizeof name, "%s_%02X_call%u_step%u", baselines()[i].name,
                              function, calls[c].occurrence, calls[c].step);
                b.sites.push_back(Site{i, calls[c], roleOf(calls, c), hooked[c], name});
            }
        }
        return b;
    }();
    return made;
}

// --- Failure classes ----------------------------------------------------------------

enum class Kind : uint8_t { Error, Critical, CriticalAndError, Break };

struct FailureClass {
    Kind kind;
    uint16_t code;  // the DOS error code, or the critical-error code

    std::string name() const {
        switch (kind) {
            case Kind::Error:
                return "error=" + std::to_string(code);
            case Kind::Critical:
                return "critical=" + std::to_string(code);
            case Kind::CriticalAndError:
                return "critical=" + std::to_string(code) + ",error=83";
            case Kind::Break:
                return "break";
        }
        return "";
    }
};

// With a failed request after a critical error DOS reports 83, "fail on INT 24".
constexpr uint16_t failOnCriticalError = 83;

std::vector<FailureClass> failureClasses() {
    std::vector<FailureClass> classes;
    for (uint16_t code : std::initializer_list<uint16_t>{2, 3, 4, 5, 6, 8, 12, 15, 32, 83}) {
        classes.push_back({Kind::Error, code});
    }
    for (uint16_t code = 0; code <= 15; ++code) {
        classes.push_back({Kind::Critical, code});
        classes.push_back({Kind::CriticalAndError, code});
    }
    classes.push_back({Kind::Break, 0});
    return classes;
}

sim::DosFault faultFor(const sim::DosCall& call, const FailureClass& c) {
    sim::DosFault fault = sim::fault(call.function).onCall(call.occurrence);
    switch (c.kind) {
        case Kind::Error:
            return fault.failsWith(c.code);
        case Kind::Critical:
            return fault.raisesCriticalError(c.code);
        case Kind::CriticalAndError:
            return fault.raisesCriticalError(c.code).failsWith(failOnCriticalError);
        case Kind::Break:
            return fault.withCtrlBreak();
    }
    return fault;
}

bool requestFails(const FailureClass& c) {
    return c.kind == Kind::Error || c.kind == Kind::CriticalAndError;
}

// The report the translation rule gives for the class at the site.
std::string expectedReport(const Site& site, const FailureClass& c, uint8_t dosMajor) {
    reradiz::DosFailure failure{};
    failure.dosMajor = dosMajor;
    if (site.role == Role::Shrink) {
        // The block kept its size, so the load that follows finds no room for the
        // interpreter: DOS refuses it with error 8.
        failure.requestErrorCode = failure.extendedErrorCode = DosError::notEnoughMemory;
    } else if (c.kind == Kind::Error) {
        failure.requestErrorCode = failure.extendedErrorCode = c.code;
    } else {
        failure.criticalErrorSeen = true;
        failure.criticalErrorCode = static_cast<uint8_t>(c.code);
    }
    uint8_t number = reradiz::runErrorFor(failure);
    std::string report = "Error " + std::to_string(number);
    if (number <= reradiz::RunErrorNumber::lastWithLocation) {
        report += " at pgm-ctr: " + std::to_string(site.call.step);
    }
    return report;
}

// --- The sweep -------------------------------------------------------------------------

size_t casesRun = 0;
std::chrono::steady_clock::duration sweepTime{};

class FaultSweep : public testing::TestWithParam<Site> {};

TEST_P(FaultSweep, EveryFailureClassEndsCleanlyWithTheRightReport) {
    const Site& site = GetParam();
    const Baseline& baseline = baselines()[site.baseline];
    const Outcome& unfaulted = runBaselines().outcomes[site.baseline];
    const auto started = std::chrono::steady_clock::now();
    for (const FailureClass& c : failureClasses()) {
        SCOPED_TRACE(c.name());
        std::unique_ptr<sim::Machine> machine(newMachine(baseline));
        machine->injectFault(faultFor(site.call, c));
        const sim::RunResult result = machine->run();
        ++casesRun;

        // The struck request as this run made it, and where it stands in the record.
        const std::vector<sim::DosCall> calls = machine->record().all<sim::DosCall>();
        size_t struck = calls.size();
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].faultInjected) {
                struck = i;
            }
        }
        ASSERT_LT(struck, calls.size()) << "the fault did not strike";
        EXPECT_EQ(calls[struck].step, site.call.step);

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

        const auto [row, column] = support::cursor(*machine);
        const std::string atCursor = support::rowStart(*machine, row, column - 1);
        if (c.kind == Kind::Break) {
            if (!site.keyboardHooked) {
                // The keyboard is handed back around a command: the break is the
                // command's and DOS's, and the program goes on as before.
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
            }
            EXPECT_EQ(atCursor.find("Error"), std::string::npos);
            continue;
        }
        const bool reported =
            site.role == Role::Checked || (site.role == Role::Shrink && requestFails(c));
        if (!reported) {
            EXPECT_EQ(outcomeOf(*machine), unfaulted);
            continue;
        }
        const std::string report = expectedReport(site, c, baseline.dosMajor);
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

// The sweep's size and time, printed for the record: a figure, not a test.
class SweepFigures : public testing::Environment {
  public:
    void TearDown() override {
        if (casesRun == 0) {
            return;
        }
        std::printf("fault sweep: %zu cases in %.2f s\n", casesRun,
                    std::chrono::duration<double>(sweepTime).count());
    }
};

const testing::Environment* const figures = testing::AddGlobalTestEnvironment(new SweepFigures);

}  // namespace
