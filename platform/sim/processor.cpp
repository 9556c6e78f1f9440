// The processor's push of SP, and the numeric coprocessor.
#include "platform/services.h"
#include "platform/sim/clock.h"
#include "platform/sim/pc.h"

namespace platform {

using namespace sim::detail;

namespace {
// Somewhere in the program's stack, below its top at the end of the image.
constexpr uint16_t stackPointer = sim::simulatedImageParagraphs * 16 - 0x40;
}  // namespace

StackPushProbe probeStackPush() {
    Pc& m = pc();
    chargeService(m);
    bool pushesDecremented = m.config.processor == sim::Processor::i8086;
    return StackPushProbe{
        static_cast<uint16_t>(pushesDecremented ? stackPointer - 2 : stackPointer), stackPointer};
}

bool coprocessorPresent() {
    Pc& m = pc();
    chargeService(m);
    return m.config.coprocessor;
}

uint16_t readCoprocessorControlWord() {
    Pc& m = pc();
    chargeService(m);
    // Without a coprocessor nothing answers; the store leaves 0.
    return m.config.coprocessor ? m.coprocessorWord : 0;
}

void initCoprocessor(uint16_t controlWord) {
    Pc& m = pc();
    chargeService(m);
    if (m.config.coprocessor) {
        m.coprocessorWord = controlWord;
    }
    note(m, sim::CoprocessorInit{controlWord, m.config.coprocessor});
}

}  // namespace platform
