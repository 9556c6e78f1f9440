// The processor's push of SP and its upper flags bits, and the numeric coprocessor.
#include "platform/hardware.h"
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
    Pc& m = serviceCall();
    bool pushesDecremented = m.config.processor == sim::Processor::i8086;
    return StackPushProbe{
        static_cast<uint16_t>(pushesDecremented ? stackPointer - 2 : stackPointer), stackPointer};
}

uint16_t probeUpperFlags() {
    Pc& m = serviceCall();
    // Bit 1 of FLAGS always reads as set.
    constexpr uint16_t reservedBit = 0x0002;
    constexpr uint16_t bits12To15 = 0xF000;
    switch (m.config.processor) {
        case sim::Processor::i8086:
            return reservedBit | bits12To15;
        case sim::Processor::i80286:
            return reservedBit;
        case sim::Processor::i80386:
            break;
    }
    return reservedBit | hardware::upperFlagsBits;
}

bool coprocessorPresent() {
    Pc& m = serviceCall();
    return m.config.coprocessor;
}

uint16_t readCoprocessorControlWord() {
    Pc& m = serviceCall();
    // Without a coprocessor nothing answers; the store leaves 0.
    return m.config.coprocessor ? m.coprocessorWord : 0;
}

void initCoprocessor(uint16_t controlWord) {
    Pc& m = serviceCall();
    if (m.config.coprocessor) {
        m.coprocessorWord = controlWord;
    }
    note(m, sim::CoprocessorInit{controlWord, m.config.coprocessor});
}

}  // namespace platform
