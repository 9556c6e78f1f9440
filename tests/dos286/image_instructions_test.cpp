// No instruction an 80286 lacks in RERADIZ.EXE: every code range of the linked
// image, from its link map, decoded and judged instruction by instruction. The
// assembler already refuses 386 forms in every file it assembles for an 80286;
// this holds the image that was linked, whatever made its parts.
#include "tests/dos286/image_instructions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using dos286::CodeRange;
using dos286::Instruction;

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program file holding `code` at offset 100h: a 32-byte header, then the code.
std::string programWith(const std::vector<uint8_t>& code) {
    char name[] = "/tmp/reradiz-image-XXXXXX";
    const int fd = mkstemp(name);
    close(fd);
    std::ofstream out(name, std::ios::binary);
    const std::string header(0x20, '\0');
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    out.write(reinterpret_cast<const char*>(code.data()),
              static_cast<std::streamsize>(code.size()));
    return name;
}

struct FormCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool on286;
};

class InstructionForm : public testing::TestWithParam<FormCase> {};

// Each form as objdump decodes it from a file, the way the image is read.
TEST_P(InstructionForm, IsJudgedByWhatAn80286Has) {
    const FormCase& form = GetParam();
    const std::string path = programWith(form.bytes);
    std::string problem;
    const std::vector<Instruction> decoded = dos286::decode(
        path, CodeRange{"case", 0x100, static_cast<uint32_t>(form.bytes.size())}, problem);
    std::filesystem::remove(path);
    ASSERT_EQ(problem, "");
    ASSERT_EQ(decoded.size(), 1u) << "one instruction expected";
    const std::string why = dos286::whyNot286(decoded[0]);
    EXPECT_EQ(why.empty(), form.on286) << decoded[0].bytes << " " << decoded[0].text << ": " << why;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, InstructionForm,
    testing::Values(
        // What 32-bit code compiled for real mode is made of.
        FormCase{"PushEax", {0x66, 0x50}, false},
        FormCase{"AddressSize", {0x67, 0x8B, 0x07}, false},
        FormCase{"Movzx", {0x0F, 0xB6, 0xC0}, false}, FormCase{"Setz", {0x0F, 0x94, 0xC0}, false},
        FormCase{"NearJz", {0x0F, 0x84, 0x00, 0x00}, false},
        FormCase{"Pushad", {0x66, 0x60}, false}, FormCase{"PushFs", {0x0F, 0xA0}, false},
        FormCase{"FsOverride", {0x64, 0x8B, 0x07}, false},
        // Two forms DOSBox-X runs as an 80286 although a real one faults on them.
        FormCase{"ImulRegisterByRegister", {0x0F, 0xAF, 0xC3}, false},
        FormCase{"MoveFromFs", {0x8C, 0xE0}, false}, FormCase{"Arpl", {0x63, 0xC0}, false},
        FormCase{"Fsin", {0xD9, 0xFE}, false},
        // 8086, 80186 and 80286 forms.
        FormCase{"Enter", {0xC8, 0x04, 0x00, 0x00}, true}, FormCase{"Leave", {0xC9}, true},
        FormCase{"Pusha", {0x60}, true}, FormCase{"PushImmediate", {0x6A, 0x05}, true},
        FormCase{"ImulImmediate", {0x69, 0xC0, 0x05, 0x00}, true},
        FormCase{"ShiftByImmediate", {0xC1, 0xE0, 0x02}, true},
        FormCase{"MoveFromEs", {0x8C, 0xC0}, true}, FormCase{"Fnstcw", {0xD9, 0x3F}, true},
        FormCase{"FarJumpThroughCs", {0x2E, 0xFF, 0x2E, 0x04, 0x00}, true},
        FormCase{"RepStosw", {0xF3, 0xAB}, true}, FormCase{"Smsw", {0x0F, 0x01, 0xE0}, true}),
    [](const testing::TestParamInfo<FormCase>& form) { return std::string(form.param.name); });

// The map lists an input section on one line, or its name alone on a line when it
// is long; only the image's sections that hold code count.
TEST(CodeRanges, AreTheImagesCodeSectionsFromTheMap) {
    const std::string map =
        ".header         0x00000000       0x20\n"
        " .text          0x00000000       0x10 header.o\n"
        ".image          0x00000100     0x1000 load address 0x00000020\n"
        " *(.startup)\n"
        " .startup       0x00000100       0xcd startup.S.obj\n"
        "                0x00000100                dosStart\n"
        " .text          0x000001cd        0x0 empty.o\n"
        " .text._ZN7reradiz12_GLOBAL__N_110cellOffsetEhh\n"
        "                0x000001cd       0x43 core.o\n"
        " .rodata.startup\n"
        "                0x00000210        0x8 startup.S.obj\n"
        " .data          0x00000218        0x4 stubs.o\n"
        ".bss            0x00001100      0x500\n"
        " .text          0x00001100       0x10 never.o\n";
    const std::vector<CodeRange> ranges = dos286::codeRanges(map);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].name, ".startup");
    EXPECT_EQ(ranges[0].address, 0x100u);
    EXPECT_EQ(ranges[0].bytes, 0xCDu);
    EXPECT_EQ(ranges[1].name, ".text._ZN7reradiz12_GLOBAL__N_110cellOffsetEhh");
    EXPECT_EQ(ranges[1].address, 0x1CDu);
    EXPECT_EQ(ranges[1].bytes, 0x43u);
}

// RERADIZ.EXE, and CAPTURE.EXE, which the DOSBox-X tests run on an 80286 beside it.
class DosProgram : public testing::TestWithParam<const char*> {};

TEST_P(DosProgram, HasNoInstructionAn80286Lacks) {
    const std::string exe = GetParam();
    const std::string map = exe.substr(0, exe.size() - 4) + ".map";
    ASSERT_TRUE(std::filesystem::exists(exe)) << exe << " is not built";
    const std::vector<CodeRange> ranges = dos286::codeRanges(readText(map));
    ASSERT_FALSE(ranges.empty()) << "no code in " << map;
    EXPECT_EQ(ranges.front().name, ".startup") << "the entry comes first";
    size_t instructions = 0;
    size_t refused = 0;
    std::ostringstream report;
    for (const CodeRange& range : ranges) {
        std::string problem;
        const std::vector<Instruction> decoded = dos286::decode(exe, range, problem);
        ASSERT_EQ(problem, "") << range.name;
        instructions += decoded.size();
        for (const Instruction& instruction : decoded) {
            const std::string why = dos286::whyNot286(instruction);
            if (why.empty())
                continue;
            if (++refused <= 40) {
                char where[16];
                std::snprintf(where, sizeof where, "%04X", instruction.address);
                report << "  " << where << " " << range.name << ": " << instruction.bytes << " "
                       << instruction.text << " (" << why << ")\n";
            }
        }
    }
    std::printf("%zu code ranges, %zu instructions\n", ranges.size(), instructions);
    EXPECT_EQ(refused, 0u) << refused << " of " << instructions
                           << " instructions need more than an 80286:\n"
                           << report.str();
}

INSTANTIATE_TEST_SUITE_P(Built, DosProgram, testing::Values(RERADIZ_DOS_EXE, RERADIZ_CAPTURE_EXE),
                         [](const testing::TestParamInfo<const char*>& program) {
                             const std::string path = program.param;
                             const size_t name = path.rfind('/') + 1;
                             return path.substr(name, path.size() - name - 4);
                         });

}  // namespace
