#include "runtime/interrupt_hooks.h"

#include "platform/hardware.h"
#include "platform/hooks.h"
#include "platform/services.h"
#include "runtime/dos_errors.h"
#include "runtime/run_state.h"

namespace reradiz {
namespace {

namespace Vector = hardware::Vector;

constexpr uint8_t breakScanCode = 0x46;
constexpr uint8_t releasePrefix = 0xF0;
constexpr uint8_t ignoreError = 0;

// The processor's and the coprocessor's exceptions, the keyboard, DOS's critical
// error and its Ctrl+C, then every vector through which numeric operations are done
// in software. With BREAK=ON DOS hands a Ctrl+C waiting in the keyboard buffer to
// interrupt 23h at any request, and its own handler would end the program with
// every hook in place; ours returns, so DOS goes on with the request. The program
// reads no key but Ctrl+Break, which the keyboard hook takes before DOS can see it.
constexpr uint8_t fixedHooks[] = {
    Vector::divideError, Vector::nonMaskable,   Vector::overflow,
    Vector::keyboard,    Vector::criticalError, Vector::ctrlC,
};
constexpr int fixedHookCount = sizeof fixedHooks;
constexpr int hookCount = fixedHookCount + (Vector::lastEmulator - Vector::firstEmulator + 1);

struct HookedVectors {
    uint8_t at[hookCount];

    constexpr HookedVectors() : at{} {
        for (int i = 0; i < hookCount; ++i) {
            at[i] = i < fixedHookCount
                        ? fixedHooks[i]
                        : static_cast<uint8_t>(Vector::firstEmulator + i - fixedHookCount);
        }
    }
    constexpr uint8_t operator[](int i) const { return at[i]; }
    constexpr const uint8_t* begin() const { return at; }
    constexpr const uint8_t* end() const { return at + hookCount; }
};

constexpr HookedVectors hookedVectors;
static_assert(hookedVectors[hookCount - 1] == Vector::lastEmulator, "every emulator vector");

struct HookTable {
    platform::FarPointer saved[hookCount];
    bool installed;
    uint8_t previousScanCode;
    uint16_t startControlWord;
};

HookTable hooks;

enum class Hooks : uint8_t { All, AllButDosHandlers };

// The two handlers DOS calls from inside a request stay in place around a command
// but for the load itself: the critical-error handler throughout, the Ctrl+C handler
// up to the load and again from its return, so that our own requests on either
// side of the command (the shrink, the grow-back) never meet DOS's own handler,
// while a Ctrl+C typed during the command goes to the command.
bool included(Hooks which, uint8_t vector) {
    return which == Hooks::All || (vector != Vector::criticalError && vector != Vector::ctrlC);
}

constexpr int slotOf(uint8_t vector) {
    int slot = 0;
    while (hookedVectors[slot] != vector) {
        ++slot;
    }
    return slot;
}
constexpr int ctrlCSlot = slotOf(Vector::ctrlC);

void takeVectors(Hooks which) {
    for (uint8_t vector : hookedVectors) {
        if (included(which, vector)) {
            platform::setVector(vector, platform::hookEntry(vector));
        }
    }
}

void giveBackVectors(Hooks which) {
    for (int i = 0; i < hookCount; ++i) {
        if (included(which, hookedVectors[i])) {
            platform::setVector(hookedVectors[i], hooks.saved[i]);
        }
    }
}

}  // namespace

void installHooks() {
    hooks = HookTable{};
    for (int i = 0; i < hookCount; ++i) {
        hooks.saved[i] = platform::getVector(hookedVectors[i]);
    }
    if (platform::coprocessorPresent()) {
        hooks.startControlWord = platform::readCoprocessorControlWord();
    }
    takeVectors(Hooks::All);
    hooks.installed = true;
}

void removeHooks() {
    if (!hooks.installed) {
        return;
    }
    giveBackVectors(Hooks::All);
    hooks.installed = false;
}

void handBackHooksForCommand() {
    giveBackVectors(Hooks::AllButDosHandlers);
}

void retakeHooksAfterCommand() {
    takeVectors(Hooks::AllButDosHandlers);
}

void handCtrlCToCommand() {
    platform::setVector(Vector::ctrlC, hooks.saved[ctrlCSlot]);
}

void retakeCtrlCAfterCommand() {
    platform::setVector(Vector::ctrlC, platform::hookEntry(Vector::ctrlC));
}

uint16_t startControlWord() {
    return hooks.startControlWord;
}

bool isCtrlBreak(uint8_t scanCode, uint8_t previousScanCode, uint8_t shiftFlags) {
    using namespace hardware::ShiftFlag;
    return scanCode == breakScanCode && (shiftFlags & ctrl) != 0 &&
           (shiftFlags & (leftShift | rightShift | alt)) == 0 && previousScanCode != releasePrefix;
}

KeyboardOutcome keyboardHook() {
    uint8_t scanCode = platform::inPort(hardware::Port::keyboardData);
    uint8_t previous = hooks.previousScanCode;
    hooks.previousScanCode = scanCode;
    if (!isCtrlBreak(scanCode, previous, platform::readBiosByte(hardware::BiosData::shiftFlags))) {
        return KeyboardOutcome::PassOn;
    }
    runState.breakRequested = 1;
    // Take the key off the keyboard and end the interrupt ourselves: the BIOS
    // never sees it, so nothing is buffered or echoed.
    uint8_t control = platform::inPort(hardware::Port::systemControl);
    platform::outPort(hardware::Port::systemControl,
                      static_cast<uint8_t>(control | hardware::keyboardAcknowledgeBit));
    platform::outPort(hardware::Port::systemControl, control);
    platform::outPort(hardware::Port::interruptController, hardware::endOfInterrupt);
    return KeyboardOutcome::Consumed;
}

uint8_t criticalErrorHook(uint16_t errorWord) {
    runState.criticalErrorCode = static_cast<uint8_t>(errorWord & criticalCodeBits);
    runState.criticalErrorSeen = 1;
    return ignoreError;
}

void numericExceptionHook() {
    recordOverflow();
}

uint16_t runningStep() {
    return runState.stepLocation;
}

platform::FarPointer savedVector(uint8_t vector) {
    for (int i = 0; i < hookCount; ++i) {
        if (hookedVectors[i] == vector) {
            return hooks.saved[i];
        }
    }
    return platform::getVector(vector);
}

}  // namespace reradiz
