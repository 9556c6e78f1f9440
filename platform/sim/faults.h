// Faults the simulated DOS can be told to make, built so that they read as what
// happens: sim::fault(DosFunction::open).onCall(2).failsWith(5).withExtendedError(32).
// Each fault goes wrong once, on the Nth call (1-based) of one DOS function.
#pragma once

#include <cstdint>
#include <optional>

namespace sim {

struct DosFault {
    uint8_t function = 0;  // AH
    unsigned occurrence = 1;
    std::optional<uint16_t> error;          // AX of the failure
    std::optional<uint16_t> extendedError;  // what 59h reports afterwards
    std::optional<uint16_t> criticalErrorWord;
    bool ctrlBreak = false;
    bool characterDevice = false;            // 44h answers with the device bit set
    std::optional<uint16_t> extraBytesRead;  // 3Fh reports this many more than asked

    // The Nth call of the function is the one that goes wrong; the first by default.
    DosFault onCall(unsigned n) const {
        DosFault f = *this;
        f.occurrence = n;
        return f;
    }
    // The call fails with this error code instead of doing its work; 59h reports the
    // same code unless withExtendedError says otherwise.
    DosFault failsWith(uint16_t code) const {
        DosFault f = *this;
        f.error = code;
        return f;
    }
    // What 59h reports after the failure. Alone, without failsWith, the call fails
    // with this code too.
    DosFault withExtendedError(uint16_t code) const {
        DosFault f = *this;
        f.extendedError = code;
        return f;
    }
    // DOS calls the critical-error handler (interrupt 24h) with this error word
    // during the call; without failsWith the call then does its work as usual.
    DosFault raisesCriticalError(uint16_t errorWord) const {
        DosFault f = *this;
        f.criticalErrorWord = errorWord;
        return f;
    }
    // The user presses Ctrl+Break while the call runs: the call takes the time of the
    // whole key press, with interrupts on, as DOS works.
    DosFault withCtrlBreak() const {
        DosFault f = *this;
        f.ctrlBreak = true;
        return f;
    }

    // 44h, device information, says the handle is a character device.
    DosFault reportsCharacterDevice() const {
        DosFault f = *this;
        f.characterDevice = true;
        return f;
    }
    // 3Fh fills the buffer as asked but reports `extraBytes` more than it was asked
    // for, as a faulty driver might.
    DosFault readsMoreThanAsked(uint16_t extraBytes) const {
        DosFault f = *this;
        f.extraBytesRead = extraBytes;
        return f;
    }

    bool fails() const { return error.has_value() || extendedError.has_value(); }
};

// A fault in the first call of a DOS function (AH), as yet without effects.
inline DosFault fault(uint8_t function) {
    DosFault f;
    f.function = function;
    return f;
}

}  // namespace sim
