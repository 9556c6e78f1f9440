#include "console/command.h"

#include "runtime/run_state.h"
#include "runtime/text_arena.h"

namespace reradiz {
namespace {

constexpr char comspecName[] = "COMSPEC";
constexpr uint16_t comspecNameBytes = sizeof comspecName - 1;
// An environment block is at most 32 KiB; a block without its closing empty entry
// must not send the search through the rest of memory.
constexpr uint32_t environmentLimitBytes = 32768;
constexpr uint16_t noFcb = 0xFFFF;

struct CommandScratch {
    CommandTail tail;
    platform::ExecParameterBlock block;
};

CommandScratch scratch;

uint8_t environmentByte(uint16_t segment, uint32_t offset) {
    return platform::readFarByte(platform::FarPointer{static_cast<uint16_t>(offset), segment});
}

}  // namespace

bool findInterpreter(uint16_t environmentSegment, platform::FarPointer* path) {
    uint32_t entry = 0;
    while (entry < environmentLimitBytes && environmentByte(environmentSegment, entry) != 0) {
        uint16_t same = 0;
        while (same < comspecNameBytes && environmentByte(environmentSegment, entry + same) ==
                                              static_cast<uint8_t>(comspecName[same])) {
            ++same;
        }
        uint8_t eighth = environmentByte(environmentSegment, entry + comspecNameBytes);
        if (same == comspecNameBytes && (eighth == '=' || eighth == ' ' || eighth == 0)) {
            // "COMSPEC" alone ends its entry: an empty path, not the next entry.
            uint32_t value = eighth == 0 ? entry + comspecNameBytes : entry + comspecNameBytes + 1;
            while (environmentByte(environmentSegment, value) == ' ') {
                ++value;
            }
            *path = platform::FarPointer{static_cast<uint16_t>(value), environmentSegment};
            return true;
        }
        while (entry < environmentLimitBytes && environmentByte(environmentSegment, entry) != 0) {
            ++entry;
        }
        ++entry;
    }
    return false;
}

void buildCommandTail(const char* command, uint16_t length, CommandTail* tail) {
    if (length == 0) {
        tail->count = 0;
        tail->bytes[0] = Byte::carriageReturn;
        tail->bytes[1] = 0;
        return;
    }
    uint16_t n = length < maxCommandCharacters ? length : maxCommandCharacters;
    tail->count = static_cast<uint8_t>(n + 3);
    tail->bytes[0] = '/';
    tail->bytes[1] = 'C';
    tail->bytes[2] = ' ';
    for (uint16_t i = 0; i < n; ++i) {
        tail->bytes[3 + i] = static_cast<uint8_t>(command[i]);
    }
    tail->bytes[3 + n] = Byte::carriageReturn;
    tail->bytes[4 + n] = 0;
}

PreparedCommand prepareCommand(Text command) {
    platform::FarPointer path;
    if (!findInterpreter(platform::environmentSegment(), &path)) {
        raiseRunError(RunErrorNumber::noInterpreter);
    }

    // The tail takes what it holds of the command straight from the command's own
    // storage, which is then given back.
    buildCommandTail(command.bytes, command.length, &scratch.tail);
    releaseText(command);
    scratch.block.environmentSegment = platform::environmentSegment();
    scratch.block.commandTail = platform::farAddress(&scratch.tail);
    scratch.block.firstFcb = platform::FarPointer{noFcb, noFcb};
    scratch.block.secondFcb = platform::FarPointer{noFcb, noFcb};
    return PreparedCommand{path, &scratch.block};
}

}  // namespace reradiz
