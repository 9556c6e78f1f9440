#include "reminder/run_command.h"

#include "console/command.h"
#include "console/console.h"
#include "platform/hardware.h"
#include "platform/services.h"
#include "reminder/interrupt_hooks.h"
#include "reminder/program.h"
#include "reminder/startup.h"
#include "runtime/dos_errors.h"
#include "runtime/run_state.h"
#include "runtime/text_arena.h"

namespace reradiz {
namespace {

constexpr uint16_t controlWordForCommand = 0x133F;  // every exception masked
constexpr uint16_t controlWordOurs = 0x1332;        // invalid, zero-divide, overflow unmasked
constexpr uint16_t keptFromStart = 0xE040;          // bits 6, 13, 14 and 15

uint16_t paragraphsInUse() {
    return static_cast<uint16_t>(platform::imageParagraphs() +
                                 (arenaBytesInUse() + hardware::paragraphBytes - 1u) /
                                     hardware::paragraphBytes);
}

}  // namespace

uint16_t mergeControlWord(uint16_t ours, uint16_t foundAtStart) {
    return static_cast<uint16_t>((ours & ~keptFromStart) | (foundAtStart & keptFromStart));
}

void runCommand(Text command) {
    PreparedCommand prepared = prepareCommand(command);

    // DOS can load the interpreter only into memory we are not holding. A failure
    // here shows up as the load's own refusal.
    // Whatever DOS answers, the block holds at least what is in use, and that is
    // all the arena may count on should the grow-back below be refused.
    uint16_t inUse = paragraphsInUse();
    platform::resizeMemory(inUse);
    platform::initCoprocessor(mergeControlWord(controlWordForCommand, startControlWord()));
    handBackHooksForCommand();
    suspendConsole();

    handCtrlCToCommand();
    beginDosRequest();
    platform::DosReply reply =
        platform::loadAndExecute(prepared.interpreterPath, prepared.parameterBlock);
    retakeCtrlCAfterCommand();
    // Judged before any other DOS request, while DOS's extended error information
    // still describes the load.
    bool failed = reply.failed || runState.criticalErrorSeen;
    uint8_t number = failed ? translateDosError(reply.value) : 0;

    arenaGrewBack(growMemoryBlock(inUse));
    retakeHooksAfterCommand();
    platform::initCoprocessor(mergeControlWord(controlWordOurs, startControlWord()));
    resumeConsole();

    if (failed) {
        raiseRunError(number);
    }
}

}  // namespace reradiz
