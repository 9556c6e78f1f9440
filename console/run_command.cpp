#include "console/run_command.h"

#include "console/command.h"
#include "console/console.h"
#include "platform/services.h"
#include "runtime/dos_errors.h"
#include "runtime/interrupt_hooks.h"
#include "runtime/memory_block.h"
#include "runtime/run_state.h"

namespace reradiz {
namespace {

constexpr uint16_t controlWordForCommand = 0x133F;  // every exception masked
constexpr uint16_t controlWordOurs = 0x1332;        // invalid, zero-divide, overflow unmasked
constexpr uint16_t keptFromStart = 0xE040;          // bits 6, 13, 14 and 15

}  // namespace

uint16_t mergeControlWord(uint16_t ours, uint16_t foundAtStart) {
    return static_cast<uint16_t>((ours & ~keptFromStart) | (foundAtStart & keptFromStart));
}

void runCommand(Text command) {
    PreparedCommand prepared = prepareCommand(command);

    // DOS can load the interpreter only into memory we are not holding.
    uint16_t inUse = shrinkBlockForCommand();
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

    growBlockAfterCommand(inUse);
    retakeHooksAfterCommand();
    platform::initCoprocessor(mergeControlWord(controlWordOurs, startControlWord()));
    resumeConsole();

    if (failed) {
        raiseRunError(number);
    }
}

}  // namespace reradiz
