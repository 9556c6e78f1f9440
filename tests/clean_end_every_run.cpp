// Every run of the whole program in this test binary is checked for a clean end
// (tests/clean_end.h), so each new test gets the check without asking for it.
#include <gtest/gtest.h>

#include "tests/clean_end.h"

namespace {

const bool checksEveryRun = [] {
    sim::Machine::observeRuns([](const sim::Machine& machine, const sim::RunResult& result) {
        for (const std::string& fault : support::cleanEndFaults(machine, result)) {
            ADD_FAILURE() << "not a clean end: " << fault;
        }
    });
    return true;
}();

}  // namespace
