/*
 * Finds the instructions in a DOS program's linked image that an 80286 cannot execute. codeRanges
 * picks the code sections out of the link map, decode has objdump list one of those ranges from
 * the program file, and whyNot286 judges a single listed instruction, by its bytes first and then
 * by its text. No state is kept between calls, so the caller carries each result to the next step:
 * map text to ranges, range to instructions, instruction to a reason, which is empty if there is
 * none.
 */
#include "tests/dos286/image_instructions.h"

#include <stdio.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace dos286 {

namespace {

constexpr uint32_t imageOrigin = 0x100;
// decode moves objdump's addresses up by the difference, 100h - 20h = E0h, so file offset 20h is
// listed as 100h and the map's addresses can be used unchanged.
constexpr uint32_t headerBytes = 0x20;

// The second bytes of the two-byte opcodes an 80286 has: the protected-mode
// system instructions (group 6 and 7, LAR, LSL, LOADALL, CLTS). Every other 0Fh
// opcode came with the 80386 or later.
bool twoByteOpcodeOf286(unsigned second) {
    return second <= 0x03 || second == 0x05 || second == 0x06;
}

// Coprocessor instructions of the 80387 and later, which an 80287 lacks.
const char* const after287[] = {"fucom", "fsin", "fcos", "fsincos", "fprem1"};

// Turns "0f af c3" into 0Fh, AFh, C3h. std::stoul throws on a word that is not hexadecimal; the
// pattern in decode lets only hex digits and blanks through.
std::vector<unsigned> bytesOf(const std::string& text) {
    std::vector<unsigned> bytes;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte)
        bytes.push_back(static_cast<unsigned>(std::stoul(byte, nullptr, 16)));
    return bytes;
}

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

}  // namespace

std::vector<CodeRange> codeRanges(const std::string& mapText) {
    // " .text.name  0x00000100  0x4a object" on one line, or the name alone on one
    // line and the rest on the next. Only the lines of the .image output section.
    static const std::regex placed(R"(^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+\S)");
    static const std::regex named(R"(^ (\.\S+)(.*)$)");
    std::vector<CodeRange> ranges;
    std::istringstream in(mapText);
    std::string line;
    bool inImage = false;
    std::string pendingName;
    while (std::getline(in, line)) {
        // A line that starts in the first column begins another part of the map. The waiting name
        // is dropped with it, so it cannot take the numbers of a section elsewhere.
        if (!line.empty() && line[0] != ' ') {
            inImage = line.rfind(".image", 0) == 0;
            pendingName.clear();
            continue;
        }
        if (!inImage)
            continue;
        std::smatch match;
        std::string name;
        std::string rest;
        // The pattern wants exactly one blank and then a dot, which passes over symbol lines and
        // patterns such as " *(.startup)".
        if (std::regex_match(line, match, named)) {
            name = match[1];
            rest = match[2];
            if (rest.find_first_not_of(' ') == std::string::npos) {
                pendingName = name;
                continue;
            }
            rest = " " + rest;
        } else if (!pendingName.empty()) {
            name = pendingName;
            rest = line;
        } else {
            continue;
        }
        // A name is good for one line only, whether or not that line holds an address and a size.
        pendingName.clear();
        if (!std::regex_search(rest, match, placed))
            continue;
        const bool code = name == ".startup" || name == ".text" || name.rfind(".text.", 0) == 0;
        const uint32_t bytes = static_cast<uint32_t>(std::stoul(match[2], nullptr, 16));
        // An empty section would leave decode with nothing to list, which it reports as a problem.
        if (code && bytes != 0)
            ranges.push_back(
                CodeRange{name, static_cast<uint32_t>(std::stoul(match[1], nullptr, 16)), bytes});
    }
    return ranges;
}

std::string whyNot286(const Instruction& instruction) {
    const std::vector<unsigned> bytes = bytesOf(instruction.bytes);
    size_t at = 0;
    // Prefixes can be stacked, so all of them are looked at up to the opcode: F3 66 AB is refused
    // for its second byte.
    for (; at < bytes.size(); ++at) {
        const unsigned byte = bytes[at];
        if (byte == 0x66)
            return "operand-size prefix 66h";
        if (byte == 0x67)
            return "address-size prefix 67h";
        if (byte == 0x64 || byte == 0x65)
            return "FS or GS segment prefix";
        const bool prefixOf8086 = byte == 0x26 || byte == 0x2E || byte == 0x36 || byte == 0x3E ||
                                  byte == 0xF0 || byte == 0xF2 || byte == 0xF3;
        if (!prefixOf8086)
            break;
    }
    if (at == bytes.size())
        return bytes.empty() ? "no bytes" : "";  // prefixes alone: objdump's own line for them
    if (bytes[at] == 0x0F && (at + 1 >= bytes.size() || !twoByteOpcodeOf286(bytes[at + 1])))
        return "two-byte opcode 0Fh of the 80386 or later";
    const std::string& text = instruction.text;
    if (text.find("(bad)") != std::string::npos)
        return "bytes that are no instruction";
    // The percent sign and the word boundary keep 16-bit names out: %es passes, %esi does not.
    // This catches 8C E0, a move from FS, whose bytes hold no prefix or 0Fh to tell by.
    static const std::regex register386(R"(%(e[abcd]x|e[sd]i|e[sb]p|fs|gs|cr\d|dr\d|tr\d)\b)");
    if (std::regex_search(text, register386))
        return "a register of the 80386";
    // ARPL is a protected-mode instruction: in real mode it is an invalid opcode.
    if (text.rfind("arpl", 0) == 0)
        return "ARPL, invalid in real mode";
    for (const char* mnemonic : after287) {
        // Comparing the beginning takes in the longer forms too, such as fucomp and fucompp.
        if (text.rfind(mnemonic, 0) == 0)
            return "a coprocessor instruction of the 80387";
    }
    return "";
}

// A width of 15 bytes, the longest an x86 instruction can be, keeps each instruction on one line
// for the parser below, and -z lists runs of zeros that objdump would otherwise skip. `problem` is
// not touched on success, so the caller passes it in empty.
std::vector<Instruction> decode(const std::string& exePath, const CodeRange& range,
                                std::string& problem) {
    // The file's byte at headerBytes is the segment's byte at imageOrigin.
    const std::string command =
        "objdump -D -z -b binary -m i8086 --insn-width=15 --adjust-vma=" +
        hex(imageOrigin - headerBytes) + " --start-address=" + hex(range.address) +
        " --stop-address=" + hex(range.address + range.bytes) + " '" + exePath + "' 2>&1";
    std::vector<Instruction> instructions;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        problem = "cannot run objdump";
        return instructions;
    }
    std::string output;
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    const int status = pclose(pipe);
    // The command sends objdump's error output into the same pipe, so its own message is part of
    // the problem text.
    if (status != 0) {
        problem = "objdump failed: " + output;
        return instructions;
    }
    // "     100:\tfc                \tcld"
    static const std::regex line(R"(^\s*([0-9a-f]+):\t([0-9a-f ]+)\t?(.*)$)");
    std::istringstream in(output);
    std::string text;
    while (std::getline(in, text)) {
        std::smatch match;
        // objdump's headings and blank lines do not fit the pattern and are passed over.
        if (!std::regex_match(text, match, line))
            continue;
        instructions.push_back(Instruction{static_cast<uint32_t>(std::stoul(match[1], nullptr, 16)),
                                           match[2], match[3]});
    }
    if (instructions.empty())
        problem = "objdump decoded nothing: " + output;
    return instructions;
}

}  // namespace dos286
