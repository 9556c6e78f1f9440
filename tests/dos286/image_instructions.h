// Which instructions of a DOS program's image an 80286 lacks. The code ranges come
// from the program's link map (input sections named .startup or .text*), the
// instructions from objdump decoding each range as 16-bit code; each instruction
// is then judged by its bytes and by what objdump made of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dos286 {

// An input section of the image that holds code: its name, where it lies in the
// program's segment and how long it is.
struct CodeRange {
    std::string name;
    uint32_t address = 0;
    uint32_t bytes = 0;
};

// One decoded instruction: its address, its bytes as objdump printed them
// ("0f af c3") and objdump's text ("imul   %bx,%ax").
struct Instruction {
    uint32_t address = 0;
    std::string bytes;
    std::string text;
};

// The code ranges of the image, from a GNU ld map of tiny-mz.ld's layout.
std::vector<CodeRange> codeRanges(const std::string& mapText);

// "" when an 80286 in real mode executes the instruction as it means, else why not.
std::string whyNot286(const Instruction& instruction);

// Decodes the bytes at `address` to `address + bytes` of the load image in `exePath`
// (the image follows the MZ header and is loaded at offset 100h). On failure the
// result is empty and `problem` says why.
std::vector<Instruction> decode(const std::string& exePath, const CodeRange& range,
                                std::string& problem);

}  // namespace dos286
