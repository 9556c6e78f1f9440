/*
 * Turns the scan code at port 60h into shift flags and keystroke words, and hands those words out
 * to readers. The state lies in the simulated BIOS data area: a circular buffer whose head is the
 * oldest word and whose tail is the first free slot, equal when it is empty. biosKeyboardInterrupt
 * fills it and takeKeystroke empties it; initKeystrokeBuffer has to run before either.
 * scanCodesForText goes the other way, from text to key codes, by searching the same character
 * tables.
 */
#include "platform/sim/keyboard.h"

#include <cstdio>
#include <stdexcept>

#include "platform/hardware.h"
#include "platform/sim/interrupts.h"
#include "platform/sim/pc.h"

namespace sim::detail {
namespace {

namespace ShiftFlag = hardware::ShiftFlag;

constexpr uint8_t breakPressed = 0x80;     // bit of the break flag byte
constexpr uint8_t firstAnswerCode = 0xF0;  // acknowledge, resend and the like
constexpr uint8_t overrun = 0x00;
constexpr uint8_t none = 0xFF;  // the key gives no character in this shift state

// Scan codes 00h to 39h of a US keyboard: unshifted and shifted characters.
constexpr char plainKeys[] =
    "\xff\x1b"
    "1234567890-=\b\t"
    "qwertyuiop[]\r\xff"
    "asdfghjkl;'`\xff\\"
    "zxcvbnm,./\xff*\xff ";
constexpr char shiftedKeys[] =
    "\xff\x1b"
    "!@#$%^&*()_+\b\xff"
    "QWERTYUIOP{}\r\xff"
    "ASDFGHJKL:\"~\xff|"
    "ZXCVBNM<>?\xff*\xff ";
// Less one for the string's closing zero. The tables are indexed by scan code, so a character too
// many or too few would shift the keys after it.
constexpr uint8_t mainKeyCount = sizeof plainKeys - 1;
static_assert(mainKeyCount == 0x3A && sizeof shiftedKeys - 1 == 0x3A, "one entry per scan code");

bool isLetter(char c) {
    return c >= 'a' && c <= 'z';
}

uint16_t keystroke(uint8_t scan, uint8_t character) {
    return static_cast<uint16_t>((scan << 8) | character);
}

// The keystroke word for a make code; false when the key gives none.
bool keystrokeFor(uint8_t scan, uint8_t flags, uint16_t* word) {
    // Checked first because these codes lie past the character tables; F1 gives 3B00h.
    if (scan >= Scan::firstFunctionKey && scan <= Scan::lastFunctionKey) {
        *word = keystroke(scan, 0);
        return true;
    }
    if (scan >= mainKeyCount) {
        return false;
    }
    char plain = plainKeys[scan];
    // Alt wins when both are down. C has scan code 2Eh, so Ctrl+C gives 99 - 97 + 1 = 3 and the
    // word 2E03h, Alt+C gives 2E00h; digits and signs give nothing.
    if (flags & (ShiftFlag::alt | ShiftFlag::ctrl)) {
        if (!isLetter(plain)) {
            return false;
        }
        // Alt and a letter give the scan code alone; Ctrl and a letter its control code.
        uint8_t control = static_cast<uint8_t>(plain - 'a' + 1);
        *word = keystroke(scan, (flags & ShiftFlag::alt) ? 0 : control);
        return true;
    }
    bool shifted = (flags & (ShiftFlag::leftShift | ShiftFlag::rightShift)) != 0;
    char c = shifted ? shiftedKeys[scan] : plain;
    // A char may be signed, so without the cast FFh could read as -1 and not equal 255.
    if (static_cast<uint8_t>(c) == none) {
        return false;
    }
    *word = keystroke(scan, static_cast<uint8_t>(c));
    return true;
}

// The limit lies just past the last slot: if it is start + 32, the slot after start + 30 is start
// again.
uint16_t nextSlot(const Memory& m, uint16_t slot) {
    uint16_t next = static_cast<uint16_t>(slot + 2);
    return next >= m.biosWord(BiosData::keyboardBufferLimit)
               ? m.biosWord(BiosData::keyboardBufferStart)
               : next;
}

void storeKeystroke(Pc& pc, uint16_t word) {
    Memory& m = pc.memory;
    uint16_t tail = m.biosWord(BiosData::keyboardTail);
    uint16_t next = nextSlot(m, tail);
    // One slot stays free, as a tail that caught up with the head would look like an empty buffer;
    // 16 slots would hold 15 keys.
    if (next == m.biosWord(BiosData::keyboardHead)) {
        note(pc, Bell{});  // full: the BIOS beeps and drops the key
        return;
    }
    m.setBiosWord(tail, word);
    m.setBiosWord(BiosData::keyboardTail, next);
}

void ctrlBreak(Pc& pc) {
    Memory& m = pc.memory;
    uint16_t start = m.biosWord(BiosData::keyboardBufferStart);
    // Emptying the buffer first makes the zero word the next key read. That word and the break
    // flag are in place before the interrupt is raised, so its handler finds them.
    m.setBiosWord(BiosData::keyboardHead, start);
    m.setBiosWord(BiosData::keyboardTail, start);
    storeKeystroke(pc, 0x0000);
    m.setBiosByte(BiosData::breakFlag,
                  static_cast<uint8_t>(m.biosByte(BiosData::breakFlag) | breakPressed));
    raiseInterrupt(pc, hardware::Vector::ctrlBreak);
}

// A lock key changes its flag when it goes down, not again while it is held.
void toggle(Memory& m, uint8_t bit, bool release) {
    uint8_t held = m.biosByte(BiosData::heldKeys);
    if (release) {
        m.setBiosByte(BiosData::heldKeys, static_cast<uint8_t>(held & ~bit));
        return;
    }
    // Key repeat sends the make code again; the held bit makes press, repeat and release flip the
    // flag once.
    if ((held & bit) == 0) {
        m.setBiosByte(BiosData::shiftFlags,
                      static_cast<uint8_t>(m.biosByte(BiosData::shiftFlags) ^ bit));
        m.setBiosByte(BiosData::heldKeys, static_cast<uint8_t>(held | bit));
    }
}

void setShift(Memory& m, uint8_t bit, bool release) {
    uint8_t flags = m.biosByte(BiosData::shiftFlags);
    flags = release ? static_cast<uint8_t>(flags & ~bit) : static_cast<uint8_t>(flags | bit);
    m.setBiosByte(BiosData::shiftFlags, flags);
}

void interpretScanCode(Pc& pc, uint8_t code) {
    Memory& m = pc.memory;
    // Tested before the release bit is split off, or FAh would pass for the release of key 7Ah.
    if (code == overrun || code >= firstAnswerCode) {
        return;  // answers of the keyboard itself, not keys
    }
    bool release = (code & Scan::releaseBit) != 0;
    uint8_t scan = static_cast<uint8_t>(code & ~Scan::releaseBit);
    uint8_t flags = m.biosByte(BiosData::shiftFlags);
    switch (scan) {
        case Scan::leftShift:
            setShift(m, ShiftFlag::leftShift, release);
            return;
        case Scan::rightShift:
            setShift(m, ShiftFlag::rightShift, release);
            return;
        case Scan::ctrl:
            setShift(m, ShiftFlag::ctrl, release);
            return;
        case Scan::alt:
            setShift(m, ShiftFlag::alt, release);
            return;
        case Scan::scrollLock:
            // A release goes to toggle even with Ctrl down, where it just clears the held bit.
            if (!release && (flags & ShiftFlag::ctrl) != 0) {
                ctrlBreak(pc);
            } else {
                toggle(m, ShiftFlag::scrollLock, release);
            }
            return;
        default:
            break;
    }
    uint16_t word = 0;
    if (!release && keystrokeFor(scan, flags, &word)) {
        storeKeystroke(pc, word);
    }
}

}  // namespace

void initKeystrokeBuffer(Memory& m) {
    m.setBiosWord(BiosData::keyboardBufferStart, BiosData::keyboardBuffer);
    m.setBiosWord(BiosData::keyboardBufferLimit, BiosData::keyboardBufferEnd);
    m.setBiosWord(BiosData::keyboardHead, BiosData::keyboardBuffer);
    m.setBiosWord(BiosData::keyboardTail, BiosData::keyboardBuffer);
}

void biosKeyboardInterrupt(Pc& pc) {
    // Runs while the key is still in service, so keyboardCanInterrupt stays false during a
    // Ctrl+Break interrupt raised inside.
    interpretScanCode(pc, pc.keyboard.dataPort);
    uint8_t control = pc.systemControlPort;
    note(pc,
         PortWrite{hardware::Port::systemControl,
                   static_cast<uint8_t>(control | hardware::keyboardAcknowledgeBit), Source::Bios});
    note(pc, PortWrite{hardware::Port::systemControl, control, Source::Bios});
    note(pc,
         PortWrite{hardware::Port::interruptController, hardware::endOfInterrupt, Source::Bios});
    pc.interrupts.keyboardInService = false;
}

bool keystrokeAvailable(const Memory& m) {
    return m.biosWord(BiosData::keyboardHead) != m.biosWord(BiosData::keyboardTail);
}

uint16_t peekKeystroke(const Memory& m) {
    // The head word is itself the offset to read from. On an empty buffer this gives a stale word,
    // so ask keystrokeAvailable first.
    return m.biosWord(m.biosWord(BiosData::keyboardHead));
}

uint16_t takeKeystroke(Memory& m) {
    uint16_t head = m.biosWord(BiosData::keyboardHead);
    uint16_t word = m.biosWord(head);
    // On an empty buffer the head would step past the tail, and old words would look like waiting
    // keys.
    m.setBiosWord(BiosData::keyboardHead, nextSlot(m, head));
    return word;
}

std::vector<uint16_t> waitingKeystrokes(const Memory& m) {
    std::vector<uint16_t> keys;
    for (uint16_t at = m.biosWord(BiosData::keyboardHead); at != m.biosWord(BiosData::keyboardTail);
         at = nextSlot(m, at)) {
        keys.push_back(m.biosWord(at));
    }
    return keys;
}

std::vector<uint8_t> scanCodesForText(const std::string& text) {
    std::vector<uint8_t> codes;
    for (char c : text) {
        if (c == '\n') {
            // Enter is in the tables as a carriage return; "\r\n" therefore types Enter twice.
            c = '\r';
        }
        uint8_t scan = 0;
        bool shift = false;
        // Starting at 1 leaves 0 to mean not found. The lowest scan code wins, so '*' becomes
        // Shift and 8 (09h), not the keypad's key at 37h.
        for (uint8_t s = 1; s < mainKeyCount && scan == 0; ++s) {
            if (plainKeys[s] == c) {
                scan = s;
            } else if (shiftedKeys[s] == c) {
                scan = s;
                shift = true;
            }
        }
        if (scan == 0 || scan == Scan::keypadStar) {
            char code[8];
            std::snprintf(code, sizeof code, "%02Xh",
                          static_cast<unsigned>(static_cast<uint8_t>(c)));
            throw std::invalid_argument(std::string("no key of a US keyboard types byte ") + code);
        }
        // Shift has to go down before the key, because keystrokeFor goes by the flags at the make
        // code: "A" gives 2Ah, 1Eh, 9Eh, AAh.
        if (shift)
            codes.push_back(Scan::leftShift);
        codes.push_back(scan);
        codes.push_back(static_cast<uint8_t>(scan | Scan::releaseBit));
        if (shift)
            codes.push_back(static_cast<uint8_t>(Scan::leftShift | Scan::releaseBit));
    }
    return codes;
}

}  // namespace sim::detail
