// Core functions as the differential test calls them, beside a recording machine
// layer. The same file is compiled for the host and for the 16-bit machine; the
// test compares what each build returns, writes and asks of the machine.
#include <stddef.h>
#include <stdint.h>

#include "console/command.h"
#include "console/console.h"
#include "console/number_text.h"
#include "platform/services.h"
#include "reminder/closing_art.h"
#include "reminder/control_file.h"
#include "reminder/number_syntax.h"
#include "runtime/text_arena.h"

// What the test reaches by name; on the host everything else stays hidden, so that
// the machine functions nothing here calls need not exist.
#define DIFF_VISIBLE __attribute__((visibility("default")))

extern "C" {
// Set by the test before a call: the bytes a function works on, and the seed of
// the values the machine layer answers with.
DIFF_VISIBLE uint8_t diffInput[512];
DIFF_VISIBLE uint16_t diffSeed;
// Filled by the call: what it wrote, and every request it made of the machine.
DIFF_VISIBLE uint8_t diffOutput[256];
DIFF_VISIBLE uint16_t diffLog[512];
DIFF_VISIBLE uint16_t diffLogCount;
}

namespace {

void record(uint16_t value) {
    if (diffLogCount < sizeof diffLog / sizeof diffLog[0]) {
        diffLog[diffLogCount++] = value;
    }
}

uint16_t answer() {
    diffSeed = static_cast<uint16_t>(diffSeed * 25173u + 13849u);
    return diffSeed;
}

uint16_t filePosition;  // next byte of diffInput a read returns

}  // namespace

// --- The machine layer, recording ---------------------------------------------------

namespace platform {

void storeScreenWord(uint16_t segment, uint16_t offset, uint16_t word) {
    record(1);
    record(segment);
    record(offset);
    record(word);
}

void fillScreenWords(uint16_t segment, uint16_t offset, uint16_t word, uint16_t count) {
    record(2);
    record(segment);
    record(offset);
    record(word);
    record(count);
}

void copyScreenWords(uint16_t segment, uint16_t to, uint16_t from, uint16_t count) {
    record(3);
    record(segment);
    record(to);
    record(from);
    record(count);
}

void writeBiosWord(uint16_t offset, uint16_t word) {
    record(4);
    record(offset);
    record(word);
}

uint8_t readBiosByte(uint16_t offset) {
    record(5);
    record(offset);
    return static_cast<uint8_t>(answer());
}

void setCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
    record(6);
    record(page);
    record(row);
    record(column);
}

DosReply openFile(const char* name, uint8_t accessCode) {
    record(7);
    for (; *name != '\0'; ++name) {
        record(static_cast<uint8_t>(*name));
    }
    record(accessCode);
    filePosition = 0;
    return DosReply{false, 5};
}

DosReply getDeviceInformation(uint16_t handle) {
    record(8);
    record(handle);
    return DosReply{false, static_cast<uint16_t>(answer() & 0x80)};
}

DosReply moveFilePointer(uint16_t handle, uint32_t offsetFromStart) {
    record(9);
    record(handle);
    record(static_cast<uint16_t>(offsetFromStart));
    record(static_cast<uint16_t>(offsetFromStart >> 16));
    filePosition = static_cast<uint16_t>(offsetFromStart);
    return DosReply{false, 0};
}

// The file is diffInput up to its first zero byte, delivered in pieces of a
// length the seed picks.
DosReply readFile(uint16_t handle, uint8_t* buffer, uint16_t byteCount) {
    record(10);
    record(handle);
    record(byteCount);
    uint16_t piece = static_cast<uint16_t>(answer() % byteCount + 1);
    uint16_t got = 0;
    while (got < piece && filePosition < sizeof diffInput && diffInput[filePosition] != 0) {
        buffer[got++] = diffInput[filePosition++];
    }
    record(got);
    return DosReply{false, got};
}

uint16_t getExtendedError() {
    record(12);
    return answer();
}

}  // namespace platform

namespace reradiz {

// A run error ends the program; here it is only recorded, and the test's inputs
// are made so that none is raised (the callers do not expect a return).
void reportRunError(uint8_t number, uint16_t location) {
    record(11);
    record(number);
    record(location);
}

}  // namespace reradiz

// --- The subjects ---------------------------------------------------------------------

extern "C" {

// Writes diffInput[8...] to the console, whose state comes from diffInput[0..7]
// and goes back to diffOutput[0..7].
DIFF_VISIBLE uint16_t diffWriteBytes(uint16_t length) {
    uint8_t* console = reinterpret_cast<uint8_t*>(&reradiz::console);
    for (uint16_t i = 0; i < 8; ++i) {
        console[i] = diffInput[i];
    }
    reradiz::console.scrollPending = diffInput[6] & 1;
    reradiz::writeBytes(reinterpret_cast<const char*>(diffInput + 8), length);
    for (uint16_t i = 0; i < 8; ++i) {
        diffOutput[i] = console[i];
    }
    return reradiz::console.cursorRow;
}

DIFF_VISIBLE uint16_t diffFormatNumber(uint16_t value) {
    return reradiz::formatNumberText(static_cast<int16_t>(value),
                                     reinterpret_cast<char*>(diffOutput));
}

DIFF_VISIBLE uint16_t diffFormatDigits(uint16_t value) {
    return reradiz::formatDigits(value, reinterpret_cast<char*>(diffOutput));
}

DIFF_VISIBLE uint16_t diffConvertNumber(uint16_t length) {
    reradiz::NumberValue number = reradiz::convertNumber(diffInput, length);
    diffOutput[0] = number.overflow;
    return static_cast<uint16_t>(number.value);
}

// The control file is diffInput: `count` numbers read from it into diffOutput.
DIFF_VISIBLE uint16_t diffReadNumbers(uint16_t count) {
    reradiz::resetControlFile();
    reradiz::openControlFile();
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t value = static_cast<uint16_t>(reradiz::readNumber());
        diffOutput[2 * i] = static_cast<uint8_t>(value);
        diffOutput[2 * i + 1] = static_cast<uint8_t>(value >> 8);
    }
    return count;
}

// The compiler's helpers, through the operators that call them.
DIFF_VISIBLE uint16_t diffArithmetic(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    uint32_t x = static_cast<uint32_t>(a) << 16 | b;
    uint32_t y = static_cast<uint32_t>(c) << 16 | d;
    int16_t sa = static_cast<int16_t>(a), sb = static_cast<int16_t>(b | 1);
    int32_t sx = static_cast<int32_t>(x), sy = static_cast<int32_t>(y | 1);
    if (sy == -1) {
        sy = 3;  // the smallest number over -1 faults on the host's divide
    }
    uint16_t values[] = {
        static_cast<uint16_t>(a * b),
        static_cast<uint16_t>(b != 0 ? a / b : 0),
        static_cast<uint16_t>(b != 0 ? a % b : 0),
        static_cast<uint16_t>(sa / sb),
        static_cast<uint16_t>(sa % sb),
        static_cast<uint16_t>(x * y),
        static_cast<uint16_t>((x * y) >> 16),
        static_cast<uint16_t>(y != 0 ? x / y : 0),
        static_cast<uint16_t>(y != 0 ? (x / y) >> 16 : 0),
        static_cast<uint16_t>(y != 0 ? x % y : 0),
        static_cast<uint16_t>(y != 0 ? (x % y) >> 16 : 0),
        static_cast<uint16_t>(sx / sy),
        static_cast<uint16_t>((sx / sy) >> 16),
        static_cast<uint16_t>(sx % sy),
        static_cast<uint16_t>((sx % sy) >> 16),
        static_cast<uint16_t>(a << (c & 15)),
        static_cast<uint16_t>(a >> (c & 15)),
        static_cast<uint16_t>(sa >> (c & 15)),
        static_cast<uint16_t>(x << (c & 31)),
        static_cast<uint16_t>((x << (c & 31)) >> 16),
        static_cast<uint16_t>(x >> (c & 31)),
        static_cast<uint16_t>((x >> (c & 31)) >> 16),
        static_cast<uint16_t>(sx >> (c & 31)),
        static_cast<uint16_t>((sx >> (c & 31)) >> 16),
        static_cast<uint16_t>(x < y),
        static_cast<uint16_t>(sx < sy),
        static_cast<uint16_t>(sa < sb),
        static_cast<uint16_t>(a < b),
        static_cast<uint16_t>(x + y),
        static_cast<uint16_t>((x + y) >> 16),
        static_cast<uint16_t>(x - y),
        static_cast<uint16_t>((x - y) >> 16),
    };
    uint16_t sum = 0;
    for (uint16_t i = 0; i < sizeof values / sizeof values[0]; ++i) {
        diffOutput[2 * i] = static_cast<uint8_t>(values[i]);
        diffOutput[2 * i + 1] = static_cast<uint8_t>(values[i] >> 8);
        sum = static_cast<uint16_t>(sum + values[i]);
    }
    return sum;
}

// The command tail built from diffInput, into diffOutput.
DIFF_VISIBLE uint16_t diffBuildCommandTail(uint16_t length) {
    reradiz::buildCommandTail(reinterpret_cast<const char*>(diffInput), length,
                              reinterpret_cast<reradiz::CommandTail*>(diffOutput));
    return diffOutput[0];
}

// Every row of the closing art unpacked: each row's length, and a checksum of the
// rows' bytes that their order changes.
DIFF_VISIBLE uint16_t diffUnpackClosingArt() {
    const uint8_t* runs = reradiz::closingArtRuns.bytes;
    char row[reradiz::closingArtRowBytes];
    uint16_t sum = 0;
    for (uint16_t i = 0; i < reradiz::closingArtRows; ++i) {
        uint16_t length = reradiz::unpackClosingArtRow(runs, row);
        diffOutput[i] = static_cast<uint8_t>(length);
        for (uint16_t at = 0; at < length; ++at) {
            sum = static_cast<uint16_t>((sum << 3 | sum >> 13) + static_cast<uint8_t>(row[at]));
        }
    }
    return sum;
}

namespace {
uint8_t arenaSpace[1024];  // more than six steps can fill
}

// Texts made, grown, shortened, joined and released in a fresh arena as the bytes
// of diffInput say; the arena's first bytes end in diffOutput, and the return
// value sums them all with the top.
DIFF_VISIBLE uint16_t diffArena(uint16_t steps) {
    reradiz::openArena(arenaSpace, sizeof arenaSpace);
    // The texts live, the last made on top, as the program makes and drops them.
    reradiz::Text texts[8] = {};
    uint16_t live = 0;
    for (uint16_t step = 0; step < steps; ++step) {
        uint8_t op = diffInput[2 * step], arg = diffInput[2 * step + 1];
        switch (op % 5) {
            case 0:
                if (live < 8) {
                    texts[live++] = reradiz::allocateText(arg % 16);
                }
                break;
            case 1:
                if (live < 8) {
                    reradiz::Text text = reradiz::beginText();
                    for (uint8_t i = 0; i < arg % 12; ++i) {
                        reradiz::appendByte(text, static_cast<uint8_t>(arg + i));
                    }
                    reradiz::finishText(text);
                    texts[live++] = text;
                }
                break;
            case 2:
                if (live > 0 && texts[live - 1].length > 0) {
                    reradiz::shortenLastText(texts[live - 1],
                                             static_cast<uint16_t>(arg % texts[live - 1].length));
                }
                break;
            case 3:
                if (live > 1 && live < 8) {
                    reradiz::Text joined = reradiz::joinTexts(reradiz::view(texts[live - 1]),
                                                              reradiz::view(texts[live - 2]));
                    texts[live++] = joined;
                }
                break;
            default:
                if (live > 0) {
                    // The one below the top goes first when asked: released but kept
                    // until the top goes too.
                    if (arg & 1 && live > 1) {
                        reradiz::releaseText(texts[live - 2]);
                        texts[live - 2] = texts[live - 1];
                    } else {
                        reradiz::releaseText(texts[live - 1]);
                    }
                    --live;
                }
                break;
        }
        record(reradiz::arenaBytesInUse());
    }
    uint16_t sum = reradiz::arenaBytesInUse();
    for (uint16_t i = 0; i < sizeof arenaSpace; ++i) {
        if (i < sizeof diffOutput) {
            diffOutput[i] = arenaSpace[i];
        }
        sum = static_cast<uint16_t>((sum << 1 | sum >> 15) ^ arenaSpace[i]);
        arenaSpace[i] = 0;
    }
    return sum;
}

}  // extern "C"
