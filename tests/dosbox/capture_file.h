// The files CAPTURE.EXE writes, read on the host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/dosbox/capture/capture_format.h"

namespace dosbox {

struct ScreenCell {
    uint8_t character;
    uint8_t attribute;
};

struct Capture {
    capture::Header header{};
    std::vector<uint16_t> cells;  // 25 rows of header.columns words

    // 1-based, as the program counts rows and columns.
    ScreenCell cell(int row, int column) const;
    std::string rowText(int row) const;
    int columns() const { return header.columns; }
    // The cursor from the BIOS data area word, 1-based.
    int cursorRow() const { return (header.biosCursorWord >> 8) + 1; }
    int cursorColumn() const { return (header.biosCursorWord & 0xFF) + 1; }
    // Return code from function 4Dh: AL, and AH (0 = ended normally).
    int returnCode() const { return header.returnCode & 0xFF; }
    int endKind() const { return header.returnCode >> 8; }
};

std::optional<Capture> parseCapture(const std::vector<uint8_t>& bytes);

struct MemoryBlock {
    uint16_t segment;
    uint16_t owner;
    uint16_t paragraphs;
    std::string name;
};

struct MemoryMap {
    uint16_t ownPsp = 0;
    std::vector<uint16_t> parents;
    std::vector<MemoryBlock> blocks;
    uint32_t ticks = 0;
};

std::optional<MemoryMap> parseMemoryMap(const std::vector<uint8_t>& bytes);

}  // namespace dosbox
