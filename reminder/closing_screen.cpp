#include "reminder/closing_screen.h"

#include "console/console.h"
#include "reminder/closing_art.h"

namespace reradiz {
namespace {

void writeLine(ConstText line) {
    writeText(line);
    endLine();
}

void writeBlock(const ConstText* lines) {
    for (int i = 0; i < closingBlockLines; ++i) {
        writeLine(lines[i]);
    }
}

}  // namespace

void showClosingScreen() {
    constexpr int16_t white = 15;
    constexpr int16_t blue = 1;
    setColors(white, blue);
    clearScreen();
    writeBlock(closingArtA);
    writeLine(closingGap);
    writeBlock(closingArtB);
    writeLine(closingGap);
    writeBlock(closingPhone);
    writeLine(titleLine);
}

}  // namespace reradiz
