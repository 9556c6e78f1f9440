#include "reminder/startup.h"

#include "platform/hardware.h"
#include "platform/services.h"
#include "runtime/run_state.h"

namespace reradiz {
namespace {

constexpr uint8_t lowestDosMajor = 2;
constexpr uint16_t allParagraphs = 0xFFFF;

}  // namespace

uint16_t growMemoryBlock() {
    platform::DosReply reply = platform::resizeMemory(allParagraphs);
    if (!reply.failed) {
        return allParagraphs;
    }
    uint16_t largest = reply.value;
    platform::resizeMemory(largest);
    return largest;
}

StartupFailure runStartupChecks(uint16_t* grantedParagraphs) {
    runState.dosMajor = platform::getDosVersion().major;
    if (runState.dosMajor < lowestDosMajor) {
        return StartupFailure::OldDos;
    }
    *grantedParagraphs = growMemoryBlock();
    if (*grantedParagraphs < platform::imageParagraphs()) {
        return StartupFailure::TooBig;
    }
    // Older processors push SP after decrementing it.
    platform::StackPushProbe probe = platform::probeStackPush();
    if (probe.poppedValue != probe.stackPointer) {
        return StartupFailure::OldProcessor;
    }
    return StartupFailure::None;
}

const char* startupMessage(StartupFailure failure) {
    switch (failure) {
        case StartupFailure::OldDos:
            return "Requires DOS 2/3.XX$";
        case StartupFailure::TooBig:
            return "Program too big$";
        case StartupFailure::OldProcessor:
            return "No 80286/80386$";
        case StartupFailure::None:
            break;
    }
    return "$";
}

void resetTimer() {
    // Start on a tick boundary, so the reprogramming does not cut a tick short.
    uint16_t ticks = platform::readTickCounter();
    while (platform::readTickCounter() == ticks) {
    }
    using namespace hardware;
    uint8_t control = platform::inPort(Port::systemControl);
    platform::outPort(Port::systemControl, static_cast<uint8_t>(control & ~speakerBits));
    platform::disableInterrupts();
    platform::outPort(Port::timerCommand, timerChannel0Mode3);
    // A divisor of 0 counts 65536 clocks.
    platform::outPort(Port::timerChannel0, 0);
    platform::outPort(Port::timerChannel0, 0);
    platform::enableInterrupts();
}

}  // namespace reradiz
