// The numbers the assembly files use, taken from the lists in platform/hardware.h and
// platform/dos_functions.h, so that each keeps its one definition. Each becomes an
// absolute symbol, and the linker writes its value into the instruction that names
// it. The function only carries the definitions and is never called; it sits in the
// runtime library, so a program gets it once one of its assembly files asks.
#include "platform/dos_functions.h"
#include "platform/hardware.h"

#define RERADIZ_ASSEMBLY_NUMBER(name) ".globl " #name "\n\t.set " #name ", %c[" #name "]\n\t"

extern "C" void reradizAssemblyNumbers() {
    asm volatile(RERADIZ_ASSEMBLY_NUMBER(dosInterrupt)               //
                 RERADIZ_ASSEMBLY_NUMBER(dosFunctionTerminate)       //
                 RERADIZ_ASSEMBLY_NUMBER(dosFunctionWriteString)     //
                 RERADIZ_ASSEMBLY_NUMBER(dosFunctionGetVersion)      //
                 RERADIZ_ASSEMBLY_NUMBER(dosFunctionResizeBlock)     //
                 RERADIZ_ASSEMBLY_NUMBER(dosFunctionLoadAndExecute)  //
                 RERADIZ_ASSEMBLY_NUMBER(dosFunctionExit)            //
                 RERADIZ_ASSEMBLY_NUMBER(processorUpperFlagsBits)    //
                 RERADIZ_ASSEMBLY_NUMBER(pspMemoryTop)               //
                 :
                 : [dosInterrupt] "i"(hardware::Vector::dos),
                   [dosFunctionTerminate] "i"(DosFunction::terminate),
                   [dosFunctionWriteString] "i"(DosFunction::writeString),
                   [dosFunctionGetVersion] "i"(DosFunction::getVersion),
                   [dosFunctionResizeBlock] "i"(DosFunction::resizeBlock),
                   [dosFunctionLoadAndExecute] "i"(DosFunction::loadAndExecute),
                   [dosFunctionExit] "i"(DosFunction::exit),
                   [processorUpperFlagsBits] "i"(hardware::upperFlagsBits),
                   [pspMemoryTop] "i"(hardware::Psp::memoryTop));
}
