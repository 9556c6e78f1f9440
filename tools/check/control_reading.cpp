#include "tools/check/control_reading.h"

#include "console/console.h"
#include "platform/sim/machine.h"
#include "reminder/control_file.h"
#include "runtime/run_state.h"
#include "runtime/text_arena.h"

namespace check {
namespace {

constexpr uint16_t arenaBytes = 0xC000;
constexpr uint8_t noValueLeft = 62;
// Appended to a cut file: not a separator for any reader, and never in a real file.
constexpr char probeByte = '\x01';

// The report of a run-time error begins a row with "Error" and the number.
uint8_t reportedError(const sim::Machine& machine) {
    for (uint8_t row = 0; row < 25; ++row) {
        const std::string text = machine.rowText(row);
        if (text.rfind("Error ", 0) == 0) {
            return static_cast<uint8_t>(std::stoul(text.substr(6)));
        }
    }
    return 0;
}

// Whether the readers, on the file cut after `length` bytes, got past the start of
// value `index`: no error 62 before or at it.
bool valueBegins(const std::string& bytes, size_t length, size_t index) {
    const Reading cut = readValues(bytes.substr(0, length), index + 1);
    return !(cut.errorNumber == noValueLeft && cut.valuesRead <= index);
}

// Whether the number reader was still taking bytes when the cut came: a byte put
// after the cut then joins the number, and the next value finds nothing left.
bool numberRunsTo(const std::string& bytes, size_t length) {
    const Reading cut = readValues(bytes.substr(0, length) + probeByte, 2);
    return cut.valuesRead == 1 && cut.errorNumber == noValueLeft;
}

bool textComplete(const std::string& bytes, size_t length, size_t index, const std::string& text) {
    const Reading cut = readValues(bytes.substr(0, length), index + 1);
    return cut.valuesRead > index && cut.texts[index - 1] == text;
}

// The smallest length in [low, high] for which `holds` is true; `holds(high)` is.
template <class Predicate>
size_t firstLength(size_t low, size_t high, Predicate holds) {
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (holds(middle)) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

}  // namespace

Reading readValues(const std::string& fileBytes, size_t wanted) {
    sim::Machine machine;
    machine.addFile("\\RERADIZ.CTL", fileBytes);
    Reading reading;
    machine.runWith([&] {
        reradiz::runState = reradiz::RunState{};
        reradiz::runState.dosMajor = 5;
        reradiz::openArena(platform::spareMemory(), arenaBytes);
        reradiz::resetControlFile();
        reradiz::openConsole();
        reradiz::openControlFile();
        if (wanted == 0)
            return;
        reading.delaySeconds = reradiz::readNumber();
        reading.overflow = reradiz::runState.pendingError != 0;
        reradiz::runState.pendingError = 0;  // read on, to say what the rest would be
        reading.valuesRead = 1;
        while (reading.valuesRead < wanted) {
            reradiz::Text text = reradiz::readText();
            reading.texts.emplace_back(text.bytes, text.length);
            ++reading.valuesRead;
        }
    });
    reading.errorNumber = reportedError(machine);
    return reading;
}

std::vector<ValuePlace> placeValues(const std::string& fileBytes, const Reading& full) {
    std::vector<ValuePlace> places;
    const size_t size = fileBytes.size();
    for (size_t index = 0; index < full.valuesRead; ++index) {
        ValuePlace place;
        // The first byte of the value is the one whose presence lets it begin.
        place.first =
            firstLength(0, size,
                        [&](size_t length) { return valueBegins(fileBytes, length, index); }) -
            1;
        if (index == 0) {
            // The last length at which the reader still takes bytes is where it stopped.
            // A Ctrl+Z stops it and stays, so the search ends there.
            size_t limit = fileBytes.find('\x1a', place.first);
            limit = limit == std::string::npos ? size : limit;
            const size_t stop = firstLength(place.first + 1, limit + 1, [&](size_t length) {
                return length > limit || !numberRunsTo(fileBytes, length);
            });
            place.empty = stop - 1 <= place.first;
            place.last = place.empty ? place.first : stop - 2;
        } else {
            const std::string& text = full.texts[index - 1];
            place.empty = text.empty();
            const size_t complete = firstLength(place.first + 1, size, [&](size_t length) {
                return textComplete(fileBytes, length, index, text);
            });
            place.last = place.empty ? place.first : complete - 1;
        }
        places.push_back(place);
    }
    return places;
}

LineColumn lineColumnOf(const std::string& fileBytes, size_t offset) {
    LineColumn at{1, 1};
    for (size_t i = 0; i < offset && i < fileBytes.size(); ++i) {
        const char byte = fileBytes[i];
        if (byte == '\n' ||
            (byte == '\r' && (i + 1 >= fileBytes.size() || fileBytes[i + 1] != '\n'))) {
            ++at.line;
            at.column = 1;
        } else if (byte != '\r') {
            ++at.column;
        }
    }
    return at;
}

}  // namespace check
