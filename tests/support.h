// Small helpers shared by the tests that run the program on the simulated PC.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/services.h"
#include "platform/sim/machine.h"
#include "tests/colours.h"

namespace support {

// Names parameterised cases after their `name` field.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

// Names parameterised cases that carry no name of their own: the case's number,
// then what `describe` says of it, with every character a test name cannot hold
// turned into an underscore ("7_runAfter_N_").
template <class Describe>
struct DescribedName {
    Describe describe;

    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        std::string name = std::to_string(info.index) + "_";
        for (char c : std::string(describe(info.param))) {
            const bool plain =
                (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            name += plain ? c : '_';
        }
        return name;
    }
};

template <class Describe>
DescribedName<Describe> describedName(Describe describe) {
    return DescribedName<Describe>{describe};
}

using colours::lightGreyOnBlack;
using colours::whiteOnBlue;
using colours::whiteOnRed;
using colours::yellowOnMagenta;

// Waits on the BIOS tick counter, as a program does, until `tickCount` ticks have
// passed; on the simulated PC each wait moves virtual time to the next tick.
inline void spinTicks(uint32_t tickCount) {
    uint16_t last = platform::readTickCounter();
    for (uint32_t passed = 0; passed < tickCount;) {
        uint16_t now = platform::readTickCounter();
        passed += static_cast<uint16_t>(now - last);
        last = now;
    }
}

// A control file as an editor writes it: every line ended by CR LF.
inline std::string controlFile(std::initializer_list<const char*> lines) {
    std::string bytes;
    for (const char* line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

// A well-formed file for 15 March 1991, the date the machine reports by default.
inline std::string triggerDayFile(const char* delay = "3", const char* runAfter = "Y",
                                  const char* afterCommand = "CHKDSK",
                                  const char* reminderFile = "NOTES.TXT") {
    return controlFile({delay, "03-15-1991", runAfter, afterCommand, reminderFile});
}

inline std::string otherDayFile() {
    return controlFile({"10", "12-24-1991", "Y"});
}

// Rows and columns are 1-based here, as on the program's own screen.
inline std::string row(const sim::Machine& machine, int row) {
    return machine.rowText(static_cast<uint8_t>(row - 1));
}

inline std::string rowStart(const sim::Machine& machine, int row, size_t length) {
    return support::row(machine, row).substr(0, length);
}

inline uint8_t attribute(const sim::Machine& machine, int row, int column) {
    return machine.cell(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1)).attribute;
}

// Whether columns first..last of the row all have the attribute; when not, the
// row's characters and the columns that differ, with what they have.
inline testing::AssertionResult rowHasAttribute(const sim::Machine& machine, int row, int first,
                                                int last, uint8_t attr) {
    std::string differing;
    for (int column = first; column <= last; ++column) {
        const uint8_t found = attribute(machine, row, column);
        if (found != attr) {
            char note[24];
            std::snprintf(note, sizeof note, " %d:%02X", column, found);
            differing += note;
        }
    }
    if (differing.empty()) {
        return testing::AssertionSuccess();
    }
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, "%02X", attr);
    return testing::AssertionFailure()
           << "row " << row << " \"" << support::row(machine, row) << "\", columns " << first
           << " to " << last << " should be " << wanted << "; column:attribute" << differing;
}

inline std::pair<int, int> cursor(const sim::Machine& machine) {
    uint16_t word = machine.cursorWord();
    return {(word >> 8) + 1, (word & 0xFF) + 1};
}

// Screen memory holds a character byte and an attribute byte for each cell, row
// after row.
constexpr uint16_t cellBytes = 2;

// Where a row (1-based) begins on page 0 of a screen with that many columns.
constexpr uint16_t rowOffset(int row, int columns = 80) {
    return static_cast<uint16_t>((row - 1) * columns * cellBytes);
}

inline std::string blanks(size_t count) {
    return std::string(count, ' ');
}

}  // namespace support
