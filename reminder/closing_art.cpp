#include "reminder/closing_art.h"

#include "reminder/release.h"

namespace reradiz {
namespace {

// The lettering is drawn with slants, uprights, flat strokes, curves and dots only.
constexpr char scriptStrokes[] = " /\\|_(),o";

// Double-line box pieces, some ending in a single-line tick that serves as a serif.
constexpr char boxStrokes[] = " \xB8\xB9\xBA\xBB\xBC\xBE\xC8\xC9\xCA\xCC\xCD\xCE\xD0\xD2\xD4\xD5";

constexpr char titlePrefix[] = "RERADIZ.EXE Rel " RERADIZ_RELEASE " ";

constexpr bool isOneOf(char byte, const char* set) {
    for (; *set != '\0'; ++set) {
        if (*set == byte) {
            return true;
        }
    }
    return false;
}

constexpr bool isDrawnWith(ConstText line, const char* set) {
    for (int i = 0; i < line.length; ++i) {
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
    for (int i = 0; i < line.length; ++i) {
        if (line.bytes[i] < ' ' || line.bytes[i] > '~') {
            return false;
        }
    }
    return true;
}

constexpr bool startsWith(ConstText line, const char* prefix) {
    int i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= line.length || line.bytes[i] != prefix[i]) {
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

constexpr ConstText titleLine =
    literal("RERADIZ.EXE Rel 1.00 Copyright (c) 1991 PELU Software - Phone 555-0148");
static_assert(titleLine.length == 70 && isPrintable(titleLine) &&
                  startsWith(titleLine, titlePrefix),
              "the title is 70 plain characters after the program's name and release");

}  // namespace reradiz
