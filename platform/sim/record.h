// What the simulated PC saw the program do, in the order it happened, for tests to
// assert on: not only what the screen shows, but which requests reached DOS, which
// ports were written and which vectors changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/services.h"

namespace sim {

// Who drove a port: the program, or the simulated BIOS acknowledging a key.
enum class Source : uint8_t { Program, Bios };

// One DOS request. `function` is AH, `subfunction` AL where the request has one.
// `argument` is the request's number (paragraphs, access code, byte count, offset,
// drive number, return code); `text` its name or string.
struct DosCall {
    uint8_t function = 0;
    uint8_t subfunction = 0;
    uint16_t handle = 0;
    uint32_t argument = 0;
    std::string text;
    bool failed = false;
    uint16_t result = 0;
    bool faultInjected = false;
    // Which call of this function it was, from 1: the one sim::fault(...).onCall(n)
    // names, so that a fault can be aimed at any request a run made.
    unsigned occurrence = 0;
    // The program's step when it made the request: the location a run-time error
    // raised by it reports.
    uint16_t step = 0;
};

struct PortWrite {
    uint16_t port = 0;
    uint8_t value = 0;
    Source source = Source::Program;
};

struct PortRead {
    uint16_t port = 0;
    uint8_t value = 0;
};

struct VectorChange {
    uint8_t vector = 0;
    platform::FarPointer before{};
    platform::FarPointer after{};
};

struct CellStore {
    uint16_t segment = 0;
    uint16_t offset = 0;
    uint16_t cell = 0;
};

struct CellFill {
    uint16_t segment = 0;
    uint16_t offset = 0;
    uint16_t wordCount = 0;
    uint16_t cell = 0;
};

struct CellCopy {
    uint16_t segment = 0;
    uint16_t toOffset = 0;
    uint16_t fromOffset = 0;
    uint16_t wordCount = 0;
};

struct CoprocessorInit {
    uint16_t controlWord = 0;
    bool present = false;
};

// Interrupt 10h: service 0Fh, 03h, 01h or 02h. `value` is the shape for 01h and the
// position (row high, column low) for 02h and 03h.
struct VideoCall {
    uint8_t service = 0;
    uint8_t page = 0;
    uint16_t value = 0;
};

struct BiosWordWrite {
    uint16_t offset = 0;
    uint16_t value = 0;
};

enum class HandlerKind : uint8_t { ProgramHook, Platform, Unknown };

// An interrupt the machine raised (a key, a coprocessor exception, a critical
// error) and the handler it went to.
struct InterruptCall {
    uint8_t vector = 0;
    platform::FarPointer handler{};
    HandlerKind kind = HandlerKind::Unknown;
};

struct CriticalError {
    uint16_t errorWord = 0;
    uint8_t action = 0;  // 0 ignore, 1 retry, 2 abort, 3 fail
    bool answeredByProgram = false;
};

// The interrupt flag as the program set it.
struct InterruptFlag {
    bool enabled = false;
};

struct Bell {};

// Bytes of the program's segment beyond its memory block that changed while DOS
// had them: stores the program made outside its block, found when the block
// changes size, when a program is loaded and when the run ends.
struct StrayStore {
    uint32_t address = 0;    // linear, the first byte that changed
    uint32_t byteCount = 0;  // from the first changed byte to the last
};

using Happening = std::variant<DosCall, PortWrite, PortRead, VectorChange, CellStore, CellFill,
                               CellCopy, CoprocessorInit, VideoCall, BiosWordWrite, InterruptCall,
                               CriticalError, InterruptFlag, Bell, StrayStore>;

struct Entry {
    uint64_t clock = 0;  // virtual time in timer input clocks
    Happening what;
};

class Record {
  public:
    void add(uint64_t clock, Happening what) { entries_.push_back(Entry{clock, std::move(what)}); }

    const std::vector<Entry>& entries() const { return entries_; }

    template <class T>
    std::vector<T> all() const {
        std::vector<T> found;
        for (const Entry& entry : entries_) {
            if (const T* item = std::get_if<T>(&entry.what)) {
                found.push_back(*item);
            }
        }
        return found;
    }

    template <class T, class Predicate>
    size_t count(Predicate predicate) const {
        size_t n = 0;
        for (const Entry& entry : entries_) {
            if (const T* item = std::get_if<T>(&entry.what); item != nullptr && predicate(*item)) {
                ++n;
            }
        }
        return n;
    }

    template <class T>
    size_t count() const {
        return count<T>([](const T&) { return true; });
    }

    std::vector<DosCall> dosCalls(uint8_t function) const {
        std::vector<DosCall> found;
        for (const DosCall& call : all<DosCall>()) {
            if (call.function == function) {
                found.push_back(call);
            }
        }
        return found;
    }

    // Values the program itself wrote to a port, in order.
    std::vector<uint8_t> programPortWrites(uint16_t port) const {
        std::vector<uint8_t> values;
        for (const PortWrite& write : all<PortWrite>()) {
            if (write.port == port && write.source == Source::Program) {
                values.push_back(write.value);
            }
        }
        return values;
    }

  private:
    std::vector<Entry> entries_;
};

}  // namespace sim
