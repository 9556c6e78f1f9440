#include "reminder/closing_art.h"

#include "reminder/release.h"

namespace reradiz {
namespace {

// The lettering is drawn with slants, uprights, flat strokes, curves and dots only.
constexpr char scriptStrokes[] = " /\\|_(),o";

// Double-line box pieces, some ending in a single-line tick that serves as a serif.
constexpr char boxStrokes[] = " \xB8\xB9\xBA\xBB\xBC\xBE\xC8\xC9\xCA\xCC\xCD\xCE\xD0\xD2\xD4\xD5";

constexpr bool isOneOf(char byte, const char* set) {
    for (; *set != '\0'; ++set) {
        if (*set == byte) {
            return true;
        }
    }
    return false;
}

constexpr bool isDrawnWith(ConstText line, const char* set) {
    for (uint16_t i = 0; i < line.length; ++i) {
        if (!isOneOf(line.bytes[i], set)) {
            return false;
        }
    }
    return true;
}

constexpr bool isBlock(const ConstText (&block)[closingBlockLines],
                       const uint16_t (&lengths)[closingBlockLines], const char* set) {
    for (int i = 0; i < closingBlockLines; ++i) {
        if (block[i].length != lengths[i] || !isDrawnWith(block[i], set)) {
            return false;
        }
    }
    return true;
}

constexpr bool isPrintable(ConstText line) {
    for (uint16_t i = 0; i < line.length; ++i) {
        if (line.bytes[i] < ' ' || line.bytes[i] > '~') {
            return false;
        }
    }
    return true;
}

}  // namespace

// Every line is written from column 1 exactly as stored, blanks at either end included.
// The longest ends in column 78, so on an 80-column screen no line wraps and the
// eighteen rows fit without scrolling.

// The name, leaning like handwriting. The long stem of the P goes on below the gap
// row in closingArtB, where it loops back into a stroke under the name.
constexpr ConstText closingArtA[closingBlockLines] = {
    literal(R"(      ,__________      ,____________    ,___              ,___      ,___)"),
    literal(R"(     (_   ____   \    (_  _________/   (_  /             (_  /     (_  /)"),
    literal(R"(      /  /___/   /     /  /_____        /  /               /  /      /  /   )"),
    literal(R"(     /  ________/     /  _____/        /  /___________    /  /______/  /     )"),
    literal(R"(    /  /             (_____________/  (_______________)   \____________/__,   )"),
};
static_assert(isBlock(closingArtA, {72, 72, 76, 77, 78}, scriptStrokes),
              "the lettering must keep its line lengths and strokes");

constexpr ConstText closingGap = literal(" ");
static_assert(closingGap.length == 1 && closingGap.bytes[0] == ' ', "the gap is one blank");

constexpr ConstText closingArtB[closingBlockLines] = {
    literal(R"(   /  /     )"),
    literal(R"(  /  /                                              )"),
    literal(R"( /  /                                               )"),
    literal(R"((  (________________________________________________,)"),
    literal(R"( \_________________________________________________/  )"),
};
static_assert(isBlock(closingArtB, {12, 52, 52, 53, 54}, scriptStrokes),
              "the flourish must keep its line lengths and strokes");

// 555-0148 in digits four columns wide (the 1 three), with 1-column gaps and 2 around
// the dash.
constexpr ConstText closingPhone[closingBlockLines] = {
    literal("  \xC9\xCD\xCD\xB8 \xC9\xCD\xCD\xB8 \xC9\xCD\xCD\xB8"
            "       \xC9\xCD\xCD\xBB \xD5\xBB  \xD2 \xD2  \xC9\xCD\xCD\xBB"),
    literal("  \xBA    \xBA    \xBA   "
            "       \xBA  \xBA  \xBA  \xBA \xBA  \xBA  \xBA"),
    literal("  \xC8\xCD\xCD\xBB \xC8\xCD\xCD\xBB \xC8\xCD\xCD\xBB"
            "  \xCD\xCD\xCD  \xBA  \xBA  \xBA  \xC8\xCD\xCE\xCD \xCC\xCD\xCD\xB9"),
    literal("     \xBA    \xBA    \xBA"
            "       \xBA  \xBA  \xBA    \xBA  \xBA  \xBA"),
    literal("  \xD4\xCD\xCD\xBC \xD4\xCD\xCD\xBC \xD4\xCD\xCD\xBC"
            "       \xC8\xCD\xCD\xBC \xCD\xCA\xCD   \xD0  \xC8\xCD\xCD\xBC"),
};
static_assert(isBlock(closingPhone, {41, 41, 41, 41, 41}, boxStrokes),
              "the telephone digits must keep their width and box pieces");

// The release comes from the one line that names it, so a new release cannot show
// an old number.
constexpr ConstText titleLine = literal("RERADIZ.EXE Rel " RERADIZ_RELEASE
                                        " Copyright (c) 1991 PELU Software - Phone 555-0148");
static_assert(titleLine.length == 70 && isPrintable(titleLine), "the title is 70 plain characters");

namespace {

// Every stroke of the lettering and of the digits, at the place a run names.
constexpr char closingArtStrokes[] =
    " /\\|_(),o\xB8\xB9\xBA\xBB\xBC\xBE\xC8\xC9\xCA\xCC\xCD\xCE\xD0\xD2\xD4\xD5";

constexpr int runLengthShift = 5;
constexpr uint8_t strokePlaceMask = 0x1F;
constexpr int longestRun = 8;
// The row end is a place of its own, with no run length.
static_assert(sizeof closingArtStrokes - 1 < closingArtRowEnd &&
                  closingArtRowEnd == strokePlaceMask,
              "every stroke needs a place below the row end");

constexpr const ConstText* closingArtRow(int row) {
    return row < closingBlockLines            ? &closingArtA[row]
           : row == closingBlockLines         ? &closingGap
           : row < 2 * closingBlockLines + 1  ? &closingArtB[row - closingBlockLines - 1]
           : row == 2 * closingBlockLines + 1 ? &closingGap
                                              : &closingPhone[row - 2 * closingBlockLines - 2];
}

constexpr uint8_t strokePlace(char stroke) {
    uint8_t place = 0;
    while (closingArtStrokes[place] != stroke) {
        ++place;
    }
    return place;
}

// Calls emit(index, byte) for each byte of the runs of every row, and returns their
// count.
template <typename Emit>
constexpr int packClosingArt(Emit emit) {
    int count = 0;
    for (int row = 0; row < closingArtRows; ++row) {
        const ConstText line = *closingArtRow(row);
        if (line.length > closingArtRowBytes) {
            return -1;
        }
        const int length = line.length;
        for (int at = 0; at < length;) {
            int run = 1;
            while (run < longestRun && at + run < length &&
                   line.bytes[at + run] == line.bytes[at]) {
                ++run;
            }
            emit(count++,
                 static_cast<uint8_t>((run - 1) << runLengthShift | strokePlace(line.bytes[at])));
            at += run;
        }
        emit(count++, closingArtRowEnd);
    }
    return count;
}

constexpr ClosingArtRuns packedClosingArt() {
    ClosingArtRuns packed{};
    packClosingArt([&packed](int at, uint8_t run) { packed.bytes[at] = run; });
    return packed;
}

static_assert(packClosingArt([](int, uint8_t) {}) == closingArtRunBytes,
              "every row fits the row buffer, and closingArtRunBytes is the packed size");

}  // namespace

constexpr ClosingArtRuns closingArtRuns = packedClosingArt();

uint16_t unpackClosingArtRow(const uint8_t*& runs, char (&row)[closingArtRowBytes]) {
    uint16_t length = 0;
    for (; *runs != closingArtRowEnd; ++runs) {
        const char stroke = closingArtStrokes[*runs & strokePlaceMask];
        for (uint8_t run = static_cast<uint8_t>((*runs >> runLengthShift) + 1); run > 0; --run) {
            row[length++] = stroke;
        }
    }
    ++runs;
    return length;
}

}  // namespace reradiz
