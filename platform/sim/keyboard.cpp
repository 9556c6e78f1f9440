#include "platform/sim/keyboard.h"

#include <cstdio>
#include <stdexcept>

#include "platform/sim/interrupts.h"
#include "platform/sim/pc.h"

namespace sim::detail {
namespace {

using namespace KeyboardData;

namespace Scan {
constexpr uint8_t ctrl = 0x1D;
constexpr uint8_t leftShift = 0x2A;
constexpr uint8_t rightShift = 0x36;
constexpr uint8_t alt = 0x38;
constexpr uint8_t capsLock = 0x3A;
constexpr uint8_t firstFunctionKey = 0x3B;
constexpr uint8_t lastFunctionKey = 0x44;
constexpr uint8_t numLock = 0x45;
constexpr uint8_t scrollLock = 0x46;  // Break with Ctrl
constexpr uint8_t firstKeypad = 0x47;
constexpr uint8_t insert = 0x52;
constexpr uint8_t lastKeypad = 0x53;
constexpr uint8_t enter = 0x1C;
constexpr uint8_t releaseBit = 0x80;
constexpr uint8_t extendedPrefix = 0xE0;
constexpr uint8_t pausePrefix = 0xE1;
}  // namespace Scan

namespace Shift {
constexpr uint8_t right = 0x01;
constexpr uint8_t left = 0x02;
constexpr uint8_t ctrl = 0x04;
constexpr uint8_t alt = 0x08;
constexpr uint8_t scrollLock = 0x10;
constexpr uint8_t numLock = 0x20;
constexpr uint8_t capsLock = 0x40;
constexpr uint8_t insert = 0x80;
}  // namespace Shift

constexpr uint8_t extendedPrefixSeen = 0x02;  // bit of 0040:0096
constexpr uint8_t breakPressed = 0x80;
constexpr uint8_t ctrlBreakVector = 0x1B;
constexpr uint8_t acknowledgeBit = 0x80;
constexpr uint16_t systemControlPort = 0x61;
constexpr uint16_t controllerPort = 0x20;
constexpr uint8_t endOfInterrupt = 0x20;
constexpr uint8_t none = 0xFF;  // the key gives no keystroke in this shift state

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
constexpr uint8_t mainKeyCount = sizeof plainKeys - 1;
static_assert(mainKeyCount == 0x3A && sizeof shiftedKeys - 1 == 0x3A, "one entry per scan code");

// The keypad without Num Lock: cursor keys, except for its minus and plus.
constexpr char keypadDigits[] = "789-456+1230.";

uint8_t currentShift(const Pc& pc) {
    return pc.memory.biosByte(shiftFlags);
}

bool isLetter(char c) {
    return c >= 'a' && c <= 'z';
}

uint8_t controlCharacter(char plain) {
    if (isLetter(plain)) {
        return static_cast<uint8_t>(plain - 'a' + 1);
    }
    switch (plain) {
        case '[':
            return 0x1B;
        case '\\':
            return 0x1C;
        case ']':
            return 0x1D;
        case '6':
            return 0x1E;
        case '-':
            return 0x1F;
        case '2':
            return 0x00;
        case '\r':
            return 0x0A;
        case '\b':
            return 0x7F;
        case '\x1b':
            return 0x1B;
        case ' ':
            return 0x20;
        default:
            break;
    }
    return none;
}

// The keystroke word for a make code, or 0 when the key gives none.
bool keystrokeFor(uint8_t scan, uint8_t flags, bool extended, uint16_t* keystroke) {
    auto word = [&](uint8_t code, uint8_t character) {
        *keystroke = static_cast<uint16_t>((code << 8) | character);
        return true;
    };
    bool shifted = (flags & (Shift::left | Shift::right)) != 0;
    if (scan >= Scan::firstFunctionKey && scan <= Scan::lastFunctionKey) {
        if (flags & Shift::alt)
            return word(static_cast<uint8_t>(scan + 0x2D), 0);
        if (flags & Shift::ctrl)
            return word(static_cast<uint8_t>(scan + 0x23), 0);
        if (shifted)
            return word(static_cast<uint8_t>(scan + 0x19), 0);
        return word(scan, 0);
    }
    if (scan >= Scan::firstKeypad && scan <= Scan::lastKeypad) {
        char digit = keypadDigits[scan - Scan::firstKeypad];
        bool digits = !extended && (((flags & Shift::numLock) != 0) != shifted);
        if (digits || digit == '-' || digit == '+') {
            if (scan == 0x4C && !digits)
                return false;
            return word(scan, static_cast<uint8_t>(digit));
        }
        if (scan == 0x4C)
            return false;
        return word(scan, 0);
    }
    if (scan >= mainKeyCount) {
        return false;
    }
    char plain = plainKeys[scan];
    if (flags & Shift::alt) {
        if (isLetter(plain))
            return word(scan, 0);
        if (scan >= 0x02 && scan <= 0x0D)
            return word(static_cast<uint8_t>(scan + 0x76), 0);
        return false;
    }
    if (flags & Shift::ctrl) {
        uint8_t control = controlCharacter(plain);
        if (control == none)
            return false;
        return word(scan, control);
    }
    bool caps = (flags & Shift::capsLock) != 0 && isLetter(plain);
    char c = (shifted != caps) ? shiftedKeys[scan] : plain;
    if (scan == 0x0F && shifted)
        return word(scan, 0);  // Shift+Tab
    if (static_cast<uint8_t>(c) == none)
        return false;
    return word(scan, static_cast<uint8_t>(c));
}

void storeKeystroke(Pc& pc, uint16_t keystroke) {
    Memory& m = pc.memory;
    uint16_t tail = m.biosWord(bufferTail);
    uint16_t next = static_cast<uint16_t>(tail + 2);
    if (next >= m.biosWord(bufferEndPointer)) {
        next = m.biosWord(bufferStartPointer);
    }
    if (next == m.biosWord(bufferHead)) {
        note(pc, Bell{});  // full: the BIOS beeps and drops the key
        return;
    }
    m.setBiosWord(tail, keystroke);
    m.setBiosWord(bufferTail, next);
}

void ctrlBreak(Pc& pc) {
    Memory& m = pc.memory;
    uint16_t start = m.biosWord(bufferStartPointer);
    m.setBiosWord(bufferHead, start);
    m.setBiosWord(bufferTail, start);
    storeKeystroke(pc, 0x0000);
    m.setBiosByte(breakFlag, static_cast<uint8_t>(m.biosByte(breakFlag) | breakPressed));
    raiseInterrupt(pc, ctrlBreakVector);
}

void toggle(Pc& pc, uint8_t bit, bool release) {
    Memory& m = pc.memory;
    uint8_t held = m.biosByte(heldKeys);
    if (release) {
        m.setBiosByte(heldKeys, static_cast<uint8_t>(held & ~bit));
        return;
    }
    if ((held & bit) == 0) {
        m.setBiosByte(shiftFlags, static_cast<uint8_t>(m.biosByte(shiftFlags) ^ bit));
        m.setBiosByte(heldKeys, static_cast<uint8_t>(held | bit));
    }
}

void setShift(Pc& pc, uint8_t bit, bool release) {
    uint8_t flags = currentShift(pc);
    flags = release ? static_cast<uint8_t>(flags & ~bit) : static_cast<uint8_t>(flags | bit);
    pc.memory.setBiosByte(shiftFlags, flags);
}

void interpretScanCode(Pc& pc, uint8_t code) {
    Memory& m = pc.memory;
    if (code == Scan::extendedPrefix) {
        m.setBiosByte(prefixFlags,
                      static_cast<uint8_t>(m.biosByte(prefixFlags) | extendedPrefixSeen));
        return;
    }
    if (code == Scan::pausePrefix) {
        pc.keyboard.pauseCodesToSkip = 2;
        return;
    }
    if (pc.keyboard.pauseCodesToSkip > 0) {
        --pc.keyboard.pauseCodesToSkip;
        return;
    }
    bool extended = (m.biosByte(prefixFlags) & extendedPrefixSeen) != 0;
    m.setBiosByte(prefixFlags, static_cast<uint8_t>(m.biosByte(prefixFlags) & ~extendedPrefixSeen));
    if (code == 0x00 || code >= 0xF0) {
        return;  // overrun, acknowledge or resend answers of the keyboard
    }
    bool release = (code & Scan::releaseBit) != 0;
    uint8_t scan = static_cast<uint8_t>(code & ~Scan::releaseBit);
    uint8_t flags = currentShift(pc);
    switch (scan) {
        case Scan::leftShift:
        case Scan::rightShift:
            if (!extended)
                setShift(pc, scan == Scan::leftShift ? Shift::left : Shift::right, release);
            return;
        case Scan::ctrl:
            setShift(pc, Shift::ctrl, release);
            return;
        case Scan::alt:
            setShift(pc, Shift::alt, release);
            return;
        case Scan::capsLock:
            toggle(pc, Shift::capsLock, release);
            return;
        case Scan::numLock:
            if ((flags & Shift::ctrl) == 0 || release)
                toggle(pc, Shift::numLock, release);
            return;  // Ctrl+Num Lock is Pause, which this machine does not hold for
        case Scan::scrollLock:
            if (!release && (flags & Shift::ctrl) != 0) {
                ctrlBreak(pc);
            } else {
                toggle(pc, Shift::scrollLock, release);
            }
            return;
        default:
            break;
    }
    if (release) {
        if (scan == Scan::insert)
            toggle(pc, Shift::insert, true);
        return;
    }
    if (scan == Scan::insert &&
        !(((flags & Shift::numLock) != 0) != ((flags & (Shift::left | Shift::right)) != 0))) {
        toggle(pc, Shift::insert, false);
    }
    uint16_t keystroke = 0;
    if (keystrokeFor(scan, flags, extended, &keystroke)) {
        storeKeystroke(pc, keystroke);
    }
}

}  // namespace

void initKeyboard(Pc& pc) {
    Memory& m = pc.memory;
    m.setBiosWord(bufferStartPointer, bufferStart);
    m.setBiosWord(bufferEndPointer, bufferEnd);
    m.setBiosWord(bufferHead, bufferStart);
    m.setBiosWord(bufferTail, bufferStart);
}

void biosKeyboardInterrupt(Pc& pc) {
    interpretScanCode(pc, pc.keyboard.dataPort);
    uint8_t control = pc.systemControlPort;
    note(pc, PortWrite{systemControlPort, static_cast<uint8_t>(control | acknowledgeBit),
                       Source::Bios});
    note(pc, PortWrite{systemControlPort, control, Source::Bios});
    note(pc, PortWrite{controllerPort, endOfInterrupt, Source::Bios});
    pc.interrupts.keyboardInService = false;
}

bool keystrokeAvailable(const Pc& pc) {
    return pc.memory.biosWord(bufferHead) != pc.memory.biosWord(bufferTail);
}

uint16_t peekKeystroke(const Pc& pc) {
    return pc.memory.biosWord(pc.memory.biosWord(bufferHead));
}

uint16_t takeKeystroke(Pc& pc) {
    Memory& m = pc.memory;
    uint16_t head = m.biosWord(bufferHead);
    uint16_t keystroke = m.biosWord(head);
    uint16_t next = static_cast<uint16_t>(head + 2);
    if (next >= m.biosWord(bufferEndPointer)) {
        next = m.biosWord(bufferStartPointer);
    }
    m.setBiosWord(bufferHead, next);
    return keystroke;
}

std::vector<uint16_t> waitingKeystrokes(const Pc& pc) {
    const Memory& m = pc.memory;
    std::vector<uint16_t> keys;
    uint16_t at = m.biosWord(bufferHead);
    while (at != m.biosWord(bufferTail)) {
        keys.push_back(m.biosWord(at));
        at = static_cast<uint16_t>(at + 2);
        if (at >= m.biosWord(bufferEndPointer)) {
            at = m.biosWord(bufferStartPointer);
        }
    }
    return keys;
}

std::vector<uint8_t> scanCodesForText(const std::string& text) {
    std::vector<uint8_t> codes;
    for (char c : text) {
        if (c == '\n') {
            c = '\r';
        }
        uint8_t scan = 0;
        bool shift = false;
        for (uint8_t s = 1; s < mainKeyCount && scan == 0; ++s) {
            if (plainKeys[s] == c) {
                scan = s;
            } else if (shiftedKeys[s] == c) {
                scan = s;
                shift = true;
            }
        }
        if (scan == 0 || scan == 0x37) {
            char code[8];
            std::snprintf(code, sizeof code, "%02Xh",
                          static_cast<unsigned>(static_cast<uint8_t>(c)));
            throw std::invalid_argument(std::string("no key of a US keyboard types byte ") + code);
        }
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
