// Assertions on what CAPTURE.EXE saw, shared by the DOSBox scenario tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/dosbox/capture_file.h"
#include "tests/dosbox/capture_screen.h"
#include "tests/dosbox/dosbox_session.h"
#include "tests/dosbox/scenarios.h"
#include "tests/golden.h"
#include "tests/screen_pictures.h"
#include "tools/view/sim_screen.h"

namespace dosbox {

// Codes outside 32 to 126 appear as '?', with the hex code still telling them apart: code 219
// reads '?' (DBh). The longest text is 16 characters, well within the buffer.
inline std::string describe(ScreenCell c) {
    char text[32];
    std::snprintf(text, sizeof text, "'%c' (%02Xh) in %02Xh",
                  c.character >= 32 && c.character < 127 ? c.character : '?', c.character,
                  c.attribute);
    return text;
}

// Cells are appended row by row from the top left, the order in which the screen's width divides
// them into rows.
inline view::Screen expectedScreenOf(const ExpectedScreen& expected) {
    view::Screen screen;
    screen.columns = static_cast<uint8_t>(expected.columns());
    // BIOS modes 1 and 3 are the colour text modes of 40 and 80 columns.
    screen.mode = expected.columns() == 40 ? 1 : 3;
    for (int row = 1; row <= capture::screenRows; ++row) {
        for (int column = 1; column <= expected.columns(); ++column) {
            const ScreenCell cell = expected.cell(row, column);
            screen.cells.push_back(view::ScreenCell{cell.character, cell.attribute});
        }
    }
    return screen;
}

// Every cell of rows [firstRow, lastRow], character and attribute. When any differ,
// pictures of both screens are written and named in the failure.
inline void expectRows(const Capture& capture, const ExpectedScreen& expected, int firstRow = 1,
                       int lastRow = capture::screenRows) {
    // Screens of different widths have no cells in common to compare by position. The assertion
    // leaves this function alone; the calling test carries on.
    ASSERT_EQ(capture.columns(), expected.columns());
    int mismatches = 0;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 1; column <= expected.columns(); ++column) {
            const ScreenCell want = expected.cell(row, column);
            const ScreenCell got = capture.cell(row, column);
            if (want.character == got.character && want.attribute == got.attribute)
                continue;
            // The first 12 differences get a message each, while counting goes on. A wholly wrong
            // 80x25 screen gives 12 messages and then a total of 2000.
            if (++mismatches <= 12) {
                ADD_FAILURE() << "row " << row << " column " << column << ": expected "
                              << describe(want) << ", found " << describe(got)
                              << "\n  row reads: " << capture.rowText(row);
            }
        }
    }
    // The pictures are written while the failure message is being put together, so equal screens
    // leave no files. They show both screens in full, even when just some rows were compared.
    EXPECT_EQ(mismatches, 0) << "cells that differ"
                             << (mismatches == 0 ? std::string()
                                                 : support::writeScreenPictures(
                                                       expectedScreenOf(expected),
                                                       view::screenOf(screenState(capture))));
}

using Region = golden::Region;

// Only the cells in `regions`.
inline void expectCells(const Capture& capture, const ExpectedScreen& expected,
                        const std::vector<Region>& regions) {
    ASSERT_EQ(capture.columns(), expected.columns());
    int mismatches = 0;
    // A region is a stretch of one row with both end columns included. A cell lying in two regions
    // is compared, and counted, twice.
    for (const Region& region : regions) {
        for (int column = region.firstColumn; column <= region.lastColumn; ++column) {
            const ScreenCell want = expected.cell(region.row, column);
            const ScreenCell got = capture.cell(region.row, column);
            if (want.character == got.character && want.attribute == got.attribute)
                continue;
            if (++mismatches <= 12) {
                ADD_FAILURE() << "row " << region.row << " column " << column << ": expected "
                              << describe(want) << ", found " << describe(got)
                              << "\n  row reads: " << capture.rowText(region.row);
            }
        }
    }
    // Unlike expectRows, this gives the count without writing pictures.
    EXPECT_EQ(mismatches, 0) << "cells that differ";
}

// Row and column count from 1. The position is checked from two sources, the BIOS cursor word and
// the video BIOS's own report, and both must agree with it.
inline void expectCursorAt(const Capture& capture, int row, int column) {
    EXPECT_EQ(capture.cursorRow(), row)
        << "BIOS cursor word " << std::hex << capture.header.biosCursorWord;
    EXPECT_EQ(capture.cursorColumn(), column)
        << "BIOS cursor word " << std::hex << capture.header.biosCursorWord;
    // These header fields count from 0, hence the 1 added.
    EXPECT_EQ(capture.header.cursorRow + 1, row) << "cursor as the video BIOS reports it";
    EXPECT_EQ(capture.header.cursorColumn + 1, column) << "cursor as the video BIOS reports it";
}

// Ended through DOS with return code 0, the cursor shape as found, and every vector
// as it was before the program ran.
inline void expectCleanEnd(const Capture& capture) {
    // Checked first, because a program that could not be loaded makes the results below say
    // nothing about it. The checks still go on, so one run shows them all.
    EXPECT_EQ(capture.header.execFailed, 0)
        << "load-and-execute failed with " << capture.header.execError;
    EXPECT_EQ(capture.returnCode(), 0);
    EXPECT_EQ(capture.endKind(), 0) << "0 = ended normally (not by Ctrl+C or a critical error)";
    // The shape is compared with the one saved before the run, not with a fixed value, so the test
    // holds whatever shape the machine starts with.
    EXPECT_EQ(capture.header.cursorShape, capture.header.cursorShapeBefore)
        << "cursor shape at the end";
    EXPECT_EQ(capture.header.coprocessorControlAfter, capture.header.coprocessorControlBefore)
        << "coprocessor control word at the end";
    for (int vector = 0; vector < capture::vectorCount; ++vector) {
        // DOS changes this entry itself, so comparing it could fail for a program that leaves
        // every vector alone.
        if (vector == terminateAddressVector)
            continue;
        EXPECT_EQ(capture.header.vectorsAfter[vector], capture.header.vectorsBefore[vector])
            << "vector " << std::hex << vector << "h was not given back";
    }
}

// Runs a scenario; a failure to run at all (tools missing, DOSBox stuck) fails here.
inline Outcome runOrFail(const Scenario& scenario) {
    // The outcome is returned even after a failure is recorded, as an ASSERT cannot be used in a
    // function that returns a value. Callers must therefore check that a capture is present before
    // using it.
    Outcome outcome = runScenario(scenario);
    EXPECT_EQ(outcome.problem, "");
    return outcome;
}

}  // namespace dosbox
