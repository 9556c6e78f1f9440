/*
 * Holds the run's shared values and builds the start directory and today's date as arena texts,
 * which the caller receives still allocated.
 */
#include "reminder/run_values.h"

#include "platform/services.h"
#include "runtime/dos_errors.h"
#include "runtime/text_arena.h"

namespace reradiz {

RunValues runValues;

namespace {

constexpr uint16_t directoryBufferBytes = 64;
constexpr uint16_t todayTextBytes = 10;
constexpr uint16_t firstYear2000 = 2000;
constexpr uint16_t firstYear1900 = 1900;
constexpr uint16_t yearsInCentury = 100;

// Needs a value below 100, since a larger one gives a first character beyond '9'; no terminator is
// written.
void putTwoDigits(char* out, uint16_t value) {
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

Text captureStartDir() {
    uint8_t drive = platform::getCurrentDrive();
    Text dir = allocateText(3 + directoryBufferBytes);
    dir.bytes[0] = static_cast<char>('A' + drive);
    dir.bytes[1] = ':';
    dir.bytes[2] = '\\';
    char* path = dir.bytes + 3;
    beginDosRequest();
    // This request counts drives from 1, with 0 meaning the default drive: drive 2 is 'C' above
    // but 3 here.
    requireDosSuccess(platform::getCurrentDirectory(static_cast<uint8_t>(drive + 1), path));
    uint16_t length = 0;
    while (length < directoryBufferBytes - 1 && path[length] != 0) {
        ++length;
    }
    // The directory is still the topmost text, so the unused bytes go back to the arena: "WORK"
    // keeps 3 + 4 = 7 bytes, and the root's empty path keeps 3.
    shortenLastText(dir, static_cast<uint16_t>(3 + length));
    return dir;
}

Text buildTodayText() {
    platform::DosDate date = platform::getDate();
    Text today = allocateText(todayTextBytes);
    bool newCentury = date.year >= firstYear2000;
    putTwoDigits(today.bytes, date.month);
    today.bytes[2] = '-';
    putTwoDigits(today.bytes + 3, date.day);
    today.bytes[5] = '-';
    // 1999 splits into 19 and 99, 2024 into 20 and 24.
    uint16_t century = newCentury ? firstYear2000 : firstYear1900;
    putTwoDigits(today.bytes + 6, static_cast<uint16_t>(century / yearsInCentury));
    // Years DOS cannot report wrap into two digits rather than spill over.
    putTwoDigits(today.bytes + 8, static_cast<uint16_t>((date.year - century) % yearsInCentury));
    return today;
}

}  // namespace reradiz
