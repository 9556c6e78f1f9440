// What reradiz-check says about a control file: each value as the program reads
// it, the date, the after-command, the command lines, the run-time errors, and the
// traps the file falls into.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services.h"

namespace check {

struct CheckRequest {
    std::string folder;            // drive C:
    std::string directory = "\\";  // the start directory
    platform::DosDate day{};       // the day to test against
};

// Each warning has a name of its own, for scripts and the tests.
namespace Trap {
constexpr const char* lineFeedsAlone = "lf-line-ends";
constexpr const char* carriageReturnsAlone = "cr-line-ends";
constexpr const char* almostN = "runafter-almost-n";
constexpr const char* emptyRunAfter = "runafter-empty";
constexpr const char* joinWithoutSeparator = "join-without-separator";
constexpr const char* joinDoubleSeparator = "join-double-separator";
constexpr const char* dateShape = "date-shape";
constexpr const char* datePast = "date-past";
constexpr const char* textCut = "text-cut";
constexpr const char* ctrlZ = "ctrl-z";
constexpr const char* strayQuote = "stray-quote";
constexpr const char* strayComma = "stray-comma";
constexpr const char* sharedLine = "values-share-a-line";
constexpr const char* runError = "run-error";
constexpr const char* missingFile = "missing-file";
constexpr const char* notDosName = "not-a-dos-name";
constexpr const char* noControlFile = "no-control-file";
}  // namespace Trap

struct Finding {
    std::string trap;  // one of Trap
    std::string text;  // "line 1, column 3: ..."
};

struct CheckReport {
    std::string text;  // everything, as printed
    std::vector<Finding> findings;
    // 0 when the file reads cleanly and every file it names exists; 1 otherwise.
    int exitCode = 0;
    bool has(const std::string& trap) const;
};

CheckReport checkControlFile(const CheckRequest& request);

}  // namespace check
