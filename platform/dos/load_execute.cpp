// DOS load-and-execute; the register work is in exec.S.
#include "platform/dos/real_mode.h"
#include "platform/services.h"

namespace platform {

DosReply loadAndExecute(FarPointer path, const ExecParameterBlock* block) {
    const uint32_t outcome = dosLoadAndExecute(path.offset, path.segment, dos::offsetOf(block));
    const bool failed = (outcome >> 16) != 0;
    return DosReply{failed, failed ? static_cast<uint16_t>(outcome) : uint16_t{0}};
}

}  // namespace platform
