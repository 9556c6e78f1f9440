// The program's own segment: PSP, image and the memory behind it. In this layout
// the PSP segment is also CS, DS and SS, so an object's offset is its address.
#include "platform/dos/real_mode.h"
#include "platform/hardware.h"
#include "platform/services.h"

// Set by the linker script: the end of the image (zeroed data and both stacks
// included), paragraph aligned, as an offset from the PSP.
extern "C" char imageEnd[];
extern "C" char imageParagraphCount[];

namespace platform {

uint16_t environmentSegment() {
    return dosPeekWord(dosOurSegment(), hardware::Psp::environmentSegment);
}

FarPointer farAddress(const void* object) {
    return FarPointer{dos::offsetOf(object), dosOurSegment()};
}

uint8_t readFarByte(FarPointer address) {
    return dosPeekByte(address.segment, address.offset);
}

uint16_t imageParagraphs() {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(imageParagraphCount));
}

uint8_t* spareMemory() {
    return reinterpret_cast<uint8_t*>(imageEnd);
}

}  // namespace platform
