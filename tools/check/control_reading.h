// RERADIZ.CTL as the program's own readers take it, run on the simulated PC: the
// values, and where in the file each one begins and ends. The places come from the
// readers too: the file is cut short at a trial length and read again, and a
// value's place is the shortest cut at which the readers still find it as before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace check {

constexpr size_t valueCount = 5;

// What the readers made of a file when asked for `wanted` values in the program's
// order: readNumber, then readText for the rest.
struct Reading {
    int16_t delaySeconds = 0;
    bool overflow = false;           // the number lies outside -32768 to 32767 (error 6)
    std::vector<std::string> texts;  // values 2 onwards, as far as they were read
    size_t valuesRead = 0;
    uint8_t errorNumber = 0;  // the run-time error that stopped reading value `valuesRead`
};

Reading readValues(const std::string& fileBytes, size_t wanted);

// Offsets into the file, 0-based; `last` is the value's last byte, and for the
// number also the first byte after it that the reader did not take (`stop`).
struct ValuePlace {
    size_t first = 0;
    size_t last = 0;
    bool empty = false;  // the value has no bytes; `first` is where it was found
};

// The places of the values the readers find in the file, in order.
std::vector<ValuePlace> placeValues(const std::string& fileBytes, const Reading& full);

// Lines and columns as an editor counts them: a line ends at CR LF, CR or LF.
struct LineColumn {
    size_t line;
    size_t column;
};
LineColumn lineColumnOf(const std::string& fileBytes, size_t offset);

}  // namespace check
