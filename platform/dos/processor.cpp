// The push-SP probe that tells an 8086 or 80186 from later processors.
#include "platform/services.h"

namespace platform {

StackPushProbe probeStackPush() {
    uint16_t popped;
    uint16_t stackPointer;
    asm volatile("pushw %%sp\n\tpopw %0\n\tmovw %%sp, %1" : "=r"(popped), "=r"(stackPointer));
    return StackPushProbe{popped, stackPointer};
}

}  // namespace platform
