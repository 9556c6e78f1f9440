/*
 * Turns a machine after a run into a ScreenState, writes that state as text, and reads such text
 * back. screenState gathers the cells, cursor, shape, return code and execs; screenText writes
 * them in a fixed order of lines, and parseScreenText takes the lines in that same order, so a
 * change to the form must be made in both. The glyph table behind rowBytes undoes what cp437Glyph
 * did to each character. dosTraceText stands apart from this: it lists the DOS requests in the
 * machine's record and reads nothing from the screen.
 */
#include "platform/sim/snapshot.h"

#include <cstdio>
#include <map>
#include <sstream>

#include "platform/hardware.h"
#include "platform/sim/cp437.h"

namespace sim {
namespace {

// Only the low byte is written, so the result is two digits and fits the buffer with its
// terminator. A word takes two calls: 0x0607 gives "06" when shifted right by 8 and "07" as it is.
std::string hex2(unsigned value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

// The byte each glyph of a row stands for. Byte 0 and the blank show alike; the
// blank is what a cleared screen holds.
const std::map<std::string, uint8_t>& glyphBytes() {
    static const std::map<std::string, uint8_t> bytes = [] {
        std::map<std::string, uint8_t> map;
        // Counting down lets the lowest byte win when several share a glyph, because each later
        // assignment replaces the earlier one.
        for (int byte = 255; byte >= 0; --byte) {
            map[cp437Glyph(static_cast<uint8_t>(byte))] = static_cast<uint8_t>(byte);
        }
        // The loop ends on byte 0, which would otherwise keep the blank's entry, so blanks would
        // read back as 0 instead of 0x20.
        map[" "] = ' ';
        return map;
    }();
    return bytes;
}

// One row between its bars, back to character bytes; false when a glyph is unknown.
bool rowBytes(const std::string& text, std::vector<uint8_t>& out) {
    size_t at = 0;
    while (at < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        // The lead byte of a UTF-8 sequence gives its length: 0x41 stands alone, 0xC3 starts two
        // bytes, 0xE2 three. A sequence cut short by the end of the row comes out of substr
        // shortened, matches no glyph and fails the row.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        auto found = glyphBytes().find(text.substr(at, length));
        if (found == glyphBytes().end()) {
            return false;
        }
        // Bytes are added to what out already holds, and those found before an unknown glyph stay
        // there when the row fails.
        out.push_back(found->second);
        at += length;
    }
    return true;
}

// Needs two characters from position at; on failure value is left as it was. The length test comes
// first, since substr throws when its start lies past the end.
bool hexByte(const std::string& text, size_t at, uint8_t& value) {
    unsigned parsed = 0;
    if (at + 2 > text.size() || std::sscanf(text.substr(at, 2).c_str(), "%2X", &parsed) != 1) {
        return false;
    }
    value = static_cast<uint8_t>(parsed);
    return true;
}

}  // namespace

ScreenState screenState(const Machine& machine, const RunResult& result) {
    ScreenState screen;
    screen.videoMode = machine.videoMode();
    screen.columns = machine.columns();
    screen.activePage = machine.activePage();
    for (uint8_t row = 0; row < screenTextRows; ++row) {
        for (uint8_t column = 0; column < machine.columns(); ++column) {
            // Row by row from the top left, the order in which ScreenState::cell computes its
            // index.
            screen.cells.push_back(machine.cell(row, column));
        }
    }
    // The word holds the row in its high byte and the column in its low byte, both from 0. 0x0A05
    // becomes row 11, column 6.
    const uint16_t cursor = machine.cursorWord();
    screen.cursorRow = (cursor >> 8) + 1;
    screen.cursorColumn = (cursor & 0xFF) + 1;
    screen.cursorShape = machine.cursorShape();
    // Without an exit the code stays empty, which screenText writes as "exit stopped".
    if (result.exited()) {
        screen.returnCode = result.returnCode;
    }
    for (const ExecCall& call : machine.execCalls()) {
        screen.execs.push_back({call.path, call.commandText()});
    }
    return screen;
}

std::string screenText(const ScreenState& screen) {
    std::string out = "screen " + std::to_string(screen.videoMode) + " " +
                      std::to_string(screen.columns) + "x25 page " +
                      std::to_string(screen.activePage) + "\n";
    for (int row = 1; row <= screenTextRows; ++row) {
        // The bars mark where a row starts and ends, so blanks at its edges still count as cells
        // when the text is read back.
        out += "|";
        for (unsigned column = 1; column <= screen.columns; ++column) {
            out += cp437Glyph(screen.cell(row, static_cast<int>(column)).character);
        }
        out += "|\n";
    }
    out += "attributes\n";
    for (int row = 1; row <= screenTextRows; ++row) {
        for (unsigned column = 1; column <= screen.columns; ++column) {
            out += hex2(screen.cell(row, static_cast<int>(column)).attribute);
        }
        out += "\n";
    }
    out += "cursor " + std::to_string(screen.cursorRow) + " " +
           std::to_string(screen.cursorColumn) + "\n";
    // The last word is worked out from the shape for the reader's eye; parseScreenText takes the
    // two bytes and ignores it.
    out += "shape " + hex2(screen.cursorShape >> 8) + " " + hex2(screen.cursorShape) +
           ((screen.cursorShape & hardware::cursorOffBit) ? " hidden" : " visible") + "\n";
    out += screen.returnCode ? "exit " + std::to_string(*screen.returnCode) + "\n"
                             : std::string("exit stopped\n");
    for (const ScreenState::Exec& exec : screen.execs) {
        out += "exec " + cp437ToUtf8(exec.path) + "|" + cp437ToUtf8(exec.commandText) + "|\n";
    }
    return out;
}

std::optional<ScreenState> parseScreenText(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    ScreenState screen;
    char x = 0;
    // The %c takes the character between the columns and the 25, and x is compared only once all
    // four fields were read. Zero columns are refused because every later size is worked out from
    // that number.
    if (!std::getline(in, line) ||
        std::sscanf(line.c_str(), "screen %u %u%c25 page %u", &screen.videoMode, &screen.columns,
                    &x, &screen.activePage) != 4 ||
        x != 'x' || screen.columns == 0) {
        return std::nullopt;
    }
    std::vector<uint8_t> characters;
    for (int row = 0; row < screenTextRows; ++row) {
        // The characters of all rows gather in one vector, so after each row its size must be a
        // whole number of rows: with 80 columns, 240 after the third. A row that is too short or
        // too long fails here. The minimum of two keeps a lone bar from counting as both ends.
        if (!std::getline(in, line) || line.size() < 2 || line.front() != '|' ||
            line.back() != '|' || !rowBytes(line.substr(1, line.size() - 2), characters) ||
            characters.size() != (row + 1u) * screen.columns) {
            return std::nullopt;
        }
    }
    if (!std::getline(in, line) || line != "attributes") {
        return std::nullopt;
    }
    for (int row = 0; row < screenTextRows; ++row) {
        // Two hex digits stand for each cell, so 80 columns need exactly 160 characters.
        if (!std::getline(in, line) || line.size() != 2 * screen.columns) {
            return std::nullopt;
        }
        for (unsigned column = 0; column < screen.columns; ++column) {
            Cell cell;
            // The number of cells already stored is the index of this one, which pairs each
            // attribute with its character. It must be read before the push below.
            cell.character = characters[screen.cells.size()];
            if (!hexByte(line, 2 * column, cell.attribute)) {
                return std::nullopt;
            }
            screen.cells.push_back(cell);
        }
    }
    unsigned shapeStart = 0;
    unsigned shapeEnd = 0;
    // Each getline replaces line, so the order of these tests is the order of the text. When they
    // all pass, line holds the exit line.
    if (!std::getline(in, line) ||
        std::sscanf(line.c_str(), "cursor %d %d", &screen.cursorRow, &screen.cursorColumn) != 2 ||
        !std::getline(in, line) ||
        std::sscanf(line.c_str(), "shape %2X %2X", &shapeStart, &shapeEnd) != 2 ||
        !std::getline(in, line)) {
        return std::nullopt;
    }
    screen.cursorShape = static_cast<uint16_t>(shapeStart << 8 | shapeEnd);
    int code = 0;
    // "exit stopped" has no number after the word, so it fails the scan and is accepted by the
    // comparison instead, leaving the return code empty.
    if (std::sscanf(line.c_str(), "exit %d", &code) == 1) {
        screen.returnCode = code;
    } else if (line != "exit stopped") {
        return std::nullopt;
    }
    return screen;
}

std::string snapshotText(const Machine& machine, const RunResult& result) {
    return screenText(screenState(machine, result));
}

std::string dosTraceText(const Machine& machine) {
    std::string out;
    for (const DosCall& call : machine.record().all<DosCall>()) {
        // The numbers come from fields of at most 32 bits and the longest line takes 54
        // characters, so the buffer holds it. The text can have any length and is therefore
        // appended to out separately.
        char line[96];
        std::snprintf(line, sizeof line, "dos %02X%02X handle %u argument %lu %s %u", call.function,
                      call.subfunction, call.handle, static_cast<unsigned long>(call.argument),
                      call.failed ? "failed" : "ok", call.result);
        out += line;
        if (!call.text.empty()) {
            out += " \"" + cp437ToUtf8(call.text) + "\"";
        }
        if (call.faultInjected) {
            out += " injected";
        }
        out += "\n";
    }
    return out;
}

}  // namespace sim
