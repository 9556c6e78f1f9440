// The MZ header of a DOS program the build made, and what it asks DOS to load.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dosbox {

struct ExeHeader {
    uint16_t magic, lastPageBytes, pages, relocations, headerParagraphs, minExtra, maxExtra, ss, sp,
        checksum, ip, cs;
};

struct ExeFile {
    std::vector<char> bytes;
    ExeHeader header{};

    // Paragraphs stored in the file behind the header.
    unsigned storedParagraphs() const {
        return (static_cast<unsigned>(bytes.size()) - header.headerParagraphs * 16u + 15) / 16;
    }
    // What DOS loads: the PSP, the stored image and the zeroed paragraphs behind it.
    unsigned imageParagraphs() const { return 0x10 + storedParagraphs() + header.minExtra; }
};

inline ExeFile readExe(const std::string& path) {
    ExeFile exe;
    std::ifstream in(path, std::ios::binary);
    exe.bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (exe.bytes.size() >= sizeof exe.header) {
        std::copy(exe.bytes.begin(), exe.bytes.begin() + sizeof exe.header,
                  reinterpret_cast<char*>(&exe.header));
    }
    return exe;
}

}  // namespace dosbox
