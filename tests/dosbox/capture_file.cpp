/*
 * Reads back the two kinds of file the capture program leaves: a saved screen and a map of DOS
 * memory blocks. Both parsers check size and magic before trusting any count in the header, and
 * give nullopt on a mismatch. A parsed Capture then answers for single cells or whole rows by
 * 1-based position.
 */
#include "tests/dosbox/capture_file.h"

#include <cstring>

namespace dosbox {

ScreenCell Capture::cell(int row, int column) const {
    // In 80 columns, row 2 column 1 gives index 80. A row or column below 1 may wrap to a huge
    // value, but the test below rejects it before any cell is read.
    const size_t at = static_cast<size_t>((row - 1) * header.columns + (column - 1));
    // Without the column limit, column 81 of row 1 would quietly read the first cell of row 2.
    if (row < 1 || column < 1 || column > header.columns || at >= cells.size())
        return {0, 0};
    // The low byte is the character and the high byte the attribute: 1F41h is "A" in attribute
    // 1Fh.
    return ScreenCell{static_cast<uint8_t>(cells[at] & 0xFF), static_cast<uint8_t>(cells[at] >> 8)};
}

std::string Capture::rowText(int row) const {
    std::string text;
    for (int column = 1; column <= header.columns; ++column) {
        text.push_back(static_cast<char>(cell(row, column).character));
    }
    return text;
}

std::optional<Capture> parseCapture(const std::vector<uint8_t>& bytes) {
    Capture result;
    if (bytes.size() < sizeof result.header)
        return std::nullopt;
    std::memcpy(&result.header, bytes.data(), sizeof result.header);
    if (result.header.magic != capture::magic)
        return std::nullopt;
    const size_t cellCount = static_cast<size_t>(result.header.columns) * capture::screenRows;
    // The size must match exactly: 80 columns by 25 rows are 2000 words, so 4000 bytes must follow
    // the header.
    if (result.header.columns == 0 || bytes.size() != sizeof result.header + 2 * cellCount) {
        return std::nullopt;
    }
    result.cells.resize(cellCount);
    std::memcpy(result.cells.data(), bytes.data() + sizeof result.header, 2 * cellCount);
    return result;
}

std::optional<MemoryMap> parseMemoryMap(const std::vector<uint8_t>& bytes) {
    capture::MemoryHeader header{};
    if (bytes.size() < sizeof header)
        return std::nullopt;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.magic != capture::memoryMagic)
        return std::nullopt;
    if (bytes.size() != sizeof header + header.blockCount * sizeof(capture::MemoryBlock)) {
        return std::nullopt;
    }
    MemoryMap map;
    map.ownPsp = header.ownPsp;
    map.ticks = header.ticks;
    for (uint16_t i = 0; i < capture::parentDepth; ++i)
        map.parents.push_back(header.parents[i]);
    for (uint16_t i = 0; i < header.blockCount; ++i) {
        capture::MemoryBlock block{};
        std::memcpy(&block, bytes.data() + sizeof header + i * sizeof block, sizeof block);
        std::string name(block.name, sizeof block.name);
        // A name that fills its whole field has no terminating zero; find then gives npos and the
        // full field is kept.
        name = name.substr(0, name.find('\0'));
        map.blocks.push_back(MemoryBlock{block.segment, block.owner, block.paragraphs, name});
    }
    return map;
}

}  // namespace dosbox
