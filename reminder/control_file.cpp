#include "reminder/control_file.h"

#include "platform/services.h"
#include "reminder/number_syntax.h"
#include "runtime/dos_errors.h"
#include "runtime/run_state.h"
#include "runtime/text_arena.h"

namespace reradiz {
namespace {

constexpr char controlFileName[] = "RERADIZ.CTL";
constexpr uint8_t readOnlyAccess = 0;
constexpr uint16_t blockBytes = 128;
constexpr uint16_t maxNumberBytes = 255;
constexpr uint16_t characterDeviceBit = 0x80;

constexpr uint8_t quote = '"';
constexpr uint8_t comma = ',';
// A byte value widened, so the end of the data can be told from every byte.
constexpr int16_t noByte = -1;

struct OpenFile {
    bool open;
    bool isDevice;
    bool atEnd;
    uint16_t handle;
    uint32_t blockStart;  // file offset of buffer[0]
    uint16_t blockLength;
    uint16_t position;  // next byte of the buffer not yet consumed
    uint8_t buffer[blockBytes];
};

OpenFile file;

void readBlock() {
    beginDosRequest();
    uint16_t got = requireDosSuccess(platform::readFile(file.handle, file.buffer, blockBytes));
    // DOS fills at most what it was asked for; a larger count must not send the
    // readers past the buffer.
    if (got > blockBytes) {
        got = blockBytes;
    }
    file.blockLength = got;
    file.position = 0;
    file.atEnd = got == 0;
}

// The next byte, or noByte at the end of the data. Fetches the next block when the
// buffer is used up, from the byte after the last one taken.
int16_t peekByte() {
    if (file.position < file.blockLength) {
        return file.buffer[file.position];
    }
    if (file.atEnd) {
        return noByte;
    }
    file.blockStart += file.blockLength;
    if (!file.isDevice) {
        beginDosRequest();
        requireDosSuccess(platform::moveFilePointer(file.handle, file.blockStart));
    }
    readBlock();
    return file.atEnd ? noByte : file.buffer[0];
}

void consumeByte() {
    ++file.position;
}

void startValue() {
    while (peekByte() == Byte::blank) {
        consumeByte();
    }
    int16_t next = peekByte();
    if (next == noByte || next == Byte::endOfData) {
        raiseRunError(RunErrorNumber::noValueLeft);
    }
}

void afterValue() {
    if (peekByte() == quote) {
        consumeByte();
    }
    for (int16_t next = peekByte();
         next == Byte::blank || next == Byte::tab || next == Byte::lineFeed; next = peekByte()) {
        consumeByte();
    }
    int16_t next = peekByte();
    if (next == comma) {
        consumeByte();
    } else if (next == Byte::carriageReturn) {
        consumeByte();
        if (peekByte() == Byte::lineFeed) {
            consumeByte();
        }
    }
}

}  // namespace

void resetControlFile() {
    file = OpenFile{};
}

void openControlFile() {
    beginDosRequest();
    platform::DosReply opened = platform::openFile(controlFileName, readOnlyAccess);
    // A critical error during the open can come with a handle all the same: it is
    // ours from here on, so the end of the program closes it whatever is raised now.
    if (!opened.failed) {
        file.handle = opened.value;
        file.open = true;
    }
    requireDosSuccess(opened);
    beginDosRequest();
    uint16_t info = requireDosSuccess(platform::getDeviceInformation(file.handle));
    // A device cannot be positioned; it is read block after block as it comes.
    file.isDevice = (info & characterDeviceBit) != 0;
    readBlock();
}

Text readText() {
    startValue();
    Text value = beginText();
    if (peekByte() == quote) {
        consumeByte();
        for (int16_t next = peekByte(); next != noByte; next = peekByte()) {
            if (next == quote) {
                afterValue();
                break;
            }
            appendByte(value, static_cast<uint8_t>(next));
            consumeByte();
        }
        finishText(value);
        return value;
    }
    for (int16_t next = peekByte(); next != noByte && next != Byte::endOfData; next = peekByte()) {
        if (next == comma || next == Byte::carriageReturn) {
            afterValue();
            break;
        }
        consumeByte();
        if (next != Byte::tab && next != Byte::lineFeed) {
            appendByte(value, static_cast<uint8_t>(next));
        }
    }
    finishText(value);
    return value;
}

int16_t readNumber() {
    startValue();
    uint8_t collected[maxNumberBytes];
    uint16_t length = 0;
    for (int16_t next = peekByte(); next != noByte && next != Byte::endOfData; next = peekByte()) {
        if (next == comma || next == Byte::carriageReturn || next == Byte::blank ||
            length == maxNumberBytes) {
            afterValue();
            break;
        }
        consumeByte();
        if (next != Byte::tab && next != Byte::lineFeed) {
            collected[length++] = static_cast<uint8_t>(next);
        }
    }
    NumberValue number = convertNumber(collected, length);
    if (number.overflow) {
        // Stored like an overflowing numeric store: the step goes on and the
        // check after it raises the error.
        recordOverflow();
    }
    return number.value;
}

void closeControlFile() {
    beginDosRequest();
    requireDosSuccess(platform::closeFile(file.handle));
    file.open = false;
}

void closeOpenFiles() {
    // After a failed close the handle may still be DOS's: one more try, and
    // whatever DOS answers, the program is ending.
    if (file.open) {
        file.open = false;
        platform::closeFile(file.handle);
    }
}

}  // namespace reradiz
