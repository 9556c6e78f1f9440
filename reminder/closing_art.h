// The constant texts of the closing screen. Leading and trailing blanks are part of
// each line: the screen shows them exactly as stored.
#pragma once

#include "runtime/text.h"

namespace reradiz {

constexpr int closingBlockLines = 5;

extern const ConstText closingArtA[closingBlockLines];
extern const ConstText closingGap;
extern const ConstText closingArtB[closingBlockLines];
extern const ConstText closingPhone[closingBlockLines];
extern const ConstText titleLine;

// The rows above the title as the program stores them: closingArtA, the gap,
// closingArtB, the gap and closingPhone, each a list of runs. A run is one byte: the
// number of equal bytes less one in the top three bits, and the byte's place in
// closingArtStrokes in the low five; place 31 ends the row. The lettering's long
// strokes and blanks take a few bytes each this way, and nothing is lost.
constexpr int closingArtRows = 3 * closingBlockLines + 2;
constexpr int closingArtRunBytes = 309;
constexpr uint8_t closingArtRowEnd = 31;
constexpr int closingArtRowBytes = 80;

struct ClosingArtRuns {
    uint8_t bytes[closingArtRunBytes];
};
extern const ClosingArtRuns closingArtRuns;

// Writes the row that starts at `runs` into `row` and returns its length; `runs` is
// moved on to the next row.
uint16_t unpackClosingArtRow(const uint8_t*& runs, char (&row)[closingArtRowBytes]);

}  // namespace reradiz
