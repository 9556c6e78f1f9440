#include "reminder/closing_screen.h"

#include "console/console.h"
#include "reminder/closing_art.h"

namespace reradiz {
namespace {

void writeLine(ConstText line) {
    writeText(line);
    endLine();
}

// The rows of the art are unpacked one at a time as they are drawn.
void writeArt() {
    const uint8_t* runs = closingArtRuns.bytes;
    char row[closingArtRowBytes];
    for (uint8_t i = 0; i < closingArtRows; ++i) {
        const uint16_t length = unpackClosingArtRow(runs, row);
        writeLine(ConstText{row, length});
    }
}

}  // namespace

void showClosingScreen() {
    setColors(Colour::white, Colour::blue);
    clearScreen();
    writeArt();
    writeLine(titleLine);
}

}  // namespace reradiz
