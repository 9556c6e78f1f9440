// The numbers the assembly files use, taken from the lists in platform/hardware.h and
// platform/dos_functions.h, so that each keeps its one definition. Each becomes an
// absolute symbol, and the linker writes its value into the instruction that names
// it. The function only carries the definitions and is never called: it lies in a
// section the linker script discards, so no instruction of it reaches a program,
// while the absolute symbols, which belong to no section, stay. It sits in a
// library, so a program gets it once one of its assembly files asks.
#include "platform/dos_functions.h"
#include "platform/hardware.h"

#define RERADIZ_ASSEMBLY_NUMBER(name) ".globl " #name "\n\t.set " #name ", %c[" #name "]\n\t"

extern "C" __attribute__((section(".discard.assembly_numbers"))) void reradizAssemblyNumbers() {
    asm volatile(
        RERADIZ_ASSEMBLY_NUMBER(dosInterrupt)               //
        RERADIZ_ASSEMBLY_NUMBER(videoInterrupt)             //
        RERADIZ_ASSEMBLY_NUMBER(keyboardBiosInterrupt)      //
        RERADIZ_ASSEMBLY_NUMBER(dosFunctionTerminate)       //
        RERADIZ_ASSEMBLY_NUMBER(dosFunctionWriteString)     //
        RERADIZ_ASSEMBLY_NUMBER(dosFunctionGetVersion)      //
        RERADIZ_ASSEMBLY_NUMBER(dosFunctionCreate)          //
        RERADIZ_ASSEMBLY_NUMBER(dosFunctionClose)           //
        RERADIZ_ASSEMBLY_NUMBER(dosFunctionWrite)           //
        RERADIZ_ASSEMBLY_NUMBER(dosFunctionResizeBlock)     //
        RERADIZ_ASSEMBLY_NUMBER(dosFunctionLoadAndExecute)  //
        RERADIZ_ASSEMBLY_NUMBER(dosFunctionExit)            //
        RERADIZ_ASSEMBLY_NUMBER(dosFunctionReturnCode)      //
        RERADIZ_ASSEMBLY_NUMBER(videoServiceSetMode)        //
        RERADIZ_ASSEMBLY_NUMBER(videoServiceReadCursor)     //
        RERADIZ_ASSEMBLY_NUMBER(videoServiceGetMode)        //
        RERADIZ_ASSEMBLY_NUMBER(biosDataSegment)            //
        RERADIZ_ASSEMBLY_NUMBER(biosShiftFlags)             //
        RERADIZ_ASSEMBLY_NUMBER(biosKeyboardHead)           //
        RERADIZ_ASSEMBLY_NUMBER(biosKeyboardTail)           //
        RERADIZ_ASSEMBLY_NUMBER(biosColumns)                //
        RERADIZ_ASSEMBLY_NUMBER(biosPageStart)              //
        RERADIZ_ASSEMBLY_NUMBER(biosCursorWords)            //
        RERADIZ_ASSEMBLY_NUMBER(biosTickCounter)            //
        RERADIZ_ASSEMBLY_NUMBER(biosTickCounterHigh)        //
        RERADIZ_ASSEMBLY_NUMBER(screenSegmentColour)        //
        RERADIZ_ASSEMBLY_NUMBER(screenSegmentMonochrome)    //
        RERADIZ_ASSEMBLY_NUMBER(pspCommandTail)             //
        RERADIZ_ASSEMBLY_NUMBER(pspMemoryTop)               //
        :
        : [dosInterrupt] "i"(hardware::Vector::dos), [videoInterrupt] "i"(hardware::Vector::video),
          [keyboardBiosInterrupt] "i"(hardware::Vector::keyboardBios),
          [dosFunctionTerminate] "i"(DosFunction::terminate),
          [dosFunctionWriteString] "i"(DosFunction::writeString),
          [dosFunctionGetVersion] "i"(DosFunction::getVersion),
          [dosFunctionCreate] "i"(DosFunction::create), [dosFunctionClose] "i"(DosFunction::close),
          [dosFunctionWrite] "i"(DosFunction::write),
          [dosFunctionResizeBlock] "i"(DosFunction::resizeBlock),
          [dosFunctionLoadAndExecute] "i"(DosFunction::loadAndExecute),
          [dosFunctionExit] "i"(DosFunction::exit),
          [dosFunctionReturnCode] "i"(DosFunction::returnCode),
          [videoServiceSetMode] "i"(VideoService::setMode),
          [videoServiceReadCursor] "i"(VideoService::readCursor),
          [videoServiceGetMode] "i"(VideoService::getMode),
          [biosDataSegment] "i"(hardware::BiosData::segment),
          [biosShiftFlags] "i"(hardware::BiosData::shiftFlags),
          [biosKeyboardHead] "i"(hardware::BiosData::keyboardHead),
          [biosKeyboardTail] "i"(hardware::BiosData::keyboardTail),
          [biosColumns] "i"(hardware::BiosData::columns),
          [biosPageStart] "i"(hardware::BiosData::pageStart),
          [biosCursorWords] "i"(hardware::BiosData::cursorWords),
          [biosTickCounter] "i"(hardware::BiosData::tickCounter),
          [biosTickCounterHigh] "i"(hardware::BiosData::tickCounterHigh),
          [screenSegmentColour] "i"(hardware::ScreenSegment::colour),
          [screenSegmentMonochrome] "i"(hardware::ScreenSegment::monochrome),
          [pspCommandTail] "i"(hardware::Psp::commandTail),
          [pspMemoryTop] "i"(hardware::Psp::memoryTop));
    // A second statement: one takes at most 30 operands.
    asm volatile(RERADIZ_ASSEMBLY_NUMBER(keyboardServiceReadKey)       //
                 RERADIZ_ASSEMBLY_NUMBER(keyboardServiceKeyAvailable)  //
                 :
                 : [keyboardServiceReadKey] "i"(KeyboardService::readKey),
                   [keyboardServiceKeyAvailable] "i"(KeyboardService::keyAvailable));
}
