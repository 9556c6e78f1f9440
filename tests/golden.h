// The golden screens in tests/golden: files in reradiz-sim's text form that show each
// look of the program, cell by cell. Both machines are compared with them: the
// simulated PC in golden_screen_test.cpp, RERADIZ.EXE in DOSBox in the dosbox tests.
// With RERADIZ_UPDATE_GOLDEN=1 in the environment the simulated PC's screens are
// written to the files instead (tools/update-golden).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/hardware.h"
#include "platform/sim/snapshot.h"

namespace golden {

inline std::string path(const std::string& name) {
    return std::string(RERADIZ_GOLDEN_DIR) + "/" + name + ".screen";
}

inline bool updating() {
    const char* flag = std::getenv("RERADIZ_UPDATE_GOLDEN");
    return flag != nullptr && std::string(flag) == "1";
}

inline std::optional<std::string> text(const std::string& name) {
    std::ifstream in(path(name), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write(const std::string& name, const std::string& text) {
    std::ofstream(path(name), std::ios::binary) << text;
}

inline std::optional<sim::ScreenState> screen(const std::string& name) {
    std::optional<std::string> bytes = text(name);
    return bytes ? sim::parseScreenText(*bytes) : std::nullopt;
}

// Cells of one row, 1-based and inclusive.
struct Region {
    int row;
    int firstColumn;
    int lastColumn;
};

inline std::vector<Region> wholeScreen(int columns = 80) {
    std::vector<Region> all;
    for (int row = 1; row <= sim::screenTextRows; ++row) {
        all.push_back({row, 1, columns});
    }
    return all;
}

inline std::string describe(sim::Cell c) {
    char text[32];
    std::snprintf(text, sizeof text, "'%c' (%02Xh) in %02Xh",
                  c.character >= 32 && c.character < 127 ? c.character : '?', c.character,
                  c.attribute);
    return text;
}

inline std::string rowGlyphs(const sim::ScreenState& screen, int row) {
    std::string text;
    for (unsigned column = 1; column <= screen.columns; ++column) {
        text += static_cast<char>(screen.cell(row, static_cast<int>(column)).character);
    }
    return text;
}

// The cells in `regions` and the mode, as in the file.
inline void expectCells(const sim::ScreenState& got, const std::string& name,
                        const std::vector<Region>& regions) {
    const std::optional<sim::ScreenState> want = screen(name);
    ASSERT_TRUE(want) << "no readable golden screen " << path(name)
                      << " (tools/update-golden writes it)";
    ASSERT_EQ(got.columns, want->columns) << name;
    EXPECT_EQ(got.videoMode, want->videoMode) << name;
    int differences = 0;
    for (const Region& region : regions) {
        for (int column = region.firstColumn; column <= region.lastColumn; ++column) {
            const sim::Cell w = want->cell(region.row, column);
            const sim::Cell g = got.cell(region.row, column);
            if (w.character == g.character && w.attribute == g.attribute) {
                continue;
            }
            if (++differences <= 12) {
                ADD_FAILURE() << name << ", row " << region.row << " column " << column
                              << ": golden " << describe(w) << ", found " << describe(g)
                              << "\n  golden row: " << rowGlyphs(*want, region.row)
                              << "\n  found row:  " << rowGlyphs(got, region.row);
            }
        }
    }
    EXPECT_EQ(differences, 0) << "cells that differ from " << path(name);
}

// The cursor's place and whether it shows, as in the file.
inline void expectCursor(const sim::ScreenState& got, const std::string& name) {
    const std::optional<sim::ScreenState> want = screen(name);
    ASSERT_TRUE(want) << "no readable golden screen " << path(name);
    EXPECT_EQ(std::make_pair(got.cursorRow, got.cursorColumn),
              std::make_pair(want->cursorRow, want->cursorColumn))
        << name << ": cursor (row, column)";
    EXPECT_EQ(got.cursorShape & hardware::cursorOffBit, want->cursorShape & hardware::cursorOffBit)
        << name << ": cursor shown or hidden";
}

// Every cell, the mode and the cursor.
inline void expectScreen(const sim::ScreenState& got, const std::string& name) {
    expectCells(got, name, wholeScreen(static_cast<int>(got.columns)));
    expectCursor(got, name);
}

}  // namespace golden
