# Program entry of RERADIZ.EXE. DOS enters with CS = DS = ES = SS = the PSP
# segment (the header asks for that), SP at the top of our stack and IP = 100h.
#
# The compiled code needs an 80386, so before any of it runs this file checks, in
# instructions every 8086 has, that the program can run at all: the DOS version,
# the memory DOS can give, and the processor. A failed check shows its message
# through DOS, with no line end, and ends with function 00h (return code 0). The
# terms and the messages are the core's (platform/startup_rules.h); the compiled
# code is entered after the checks, at runCheckedProgram, and does not repeat them.

#include "platform/startup_rules.h"

#if RERADIZ_PROCESSOR_FLOOR != 386
#error "the processor test below tells an 80386 from older processors, and no more"
#endif
#ifndef RERADIZ_REGISTER_ARGUMENTS
#error "assembled without the DOS flags: a build folder configured before they changed needs a fresh configure"
#elif RERADIZ_REGISTER_ARGUMENTS != 3
#error "runCheckedProgram is entered with its two arguments in EAX and EDX"
#endif

# The stacks, which DOS must find room for and which stay allocated while a command
# runs. RERADIZ.EXE was measured in DOSBox to reach 452 bytes deep into its main
# stack and 12 into the interrupt stubs' one (reradiz-dos-figures). The main stack
# keeps more than 500 bytes on top for the interrupt handlers of the BIOS and of
# resident programs, which run on whatever stack they find, several of them nested
# at once. The stubs' stack is entered with interrupts off; the rest of it is for a
# non-maskable interrupt and whatever a resident program chains onto it.
    .globl mainStackBytes, hookStackBytes
    .set mainStackBytes, 1024
    .set hookStackBytes, 256

    .code16
    .section .startup, "ax"
    .globl dosStart
dosStart:
    cld

    # DOS 1 has no function 30h and leaves AL = 0. The DOS numbers, and the flags
    # bits below, are the symbols of assembly_numbers.cpp.
    movb $dosFunctionGetVersion, %ah
    int $dosInterrupt
    movb %al, %dl
    cmpb $RERADIZ_LOWEST_DOS_MAJOR, %al
    jae 1f
    movw $startupMessageOldDos, %dx
    jmp failStartup
1:
    # The block DOS loaded us into: the segment past it (PSP:02h) less our own.
    movw pspMemoryTop, %di
    movw %cs, %ax
    subw %ax, %di
    # Grow our block to the largest DOS has (the first request fails and reports
    # that size); it must hold the whole image with its stacks. Should DOS refuse
    # that size too, the block is as DOS loaded it.
    movb $dosFunctionResizeBlock, %ah
    movw $0xFFFF, %bx
    int $dosInterrupt
    movw %bx, %si
    movb $dosFunctionResizeBlock, %ah
    int $dosInterrupt
    jnc 7f
    movw %di, %si
7:
    cmpw $imageParagraphCount, %si
    jae 2f
    movw $startupMessageTooBig, %dx
    jmp failStartup
2:
    # An 8086 or 80186 pushes SP after decrementing it.
    pushw %sp
    popw %ax
    cmpw %sp, %ax
    jne 3f
    # An 80286 in real mode keeps flags bits 12-14 clear; an 80386 lets them be set.
    pushfw
    popw %cx
    movw %cx, %ax
    orw $processorUpperFlagsBits, %ax
    pushw %ax
    popfw
    pushfw
    popw %ax
    pushw %cx
    popfw
    testw $processorUpperFlagsBits, %ax
    jnz 4f
3:
    movw $startupMessageOldProcessor, %dx
    jmp failStartup
4:
    # Zeroed data starts out zero, as compiled code expects. DL keeps the DOS major
    # version and SI the granted paragraphs until they are handed over.
    movw $bssStart, %di
    movw $bssEnd, %cx
    subw %di, %cx
    xorw %ax, %ax
    rep stosb

    # From here on an 80386 is certain. Compiled code addresses its locals through
    # the whole of ESP, whose high word DOS leaves undefined.
    movzwl %sp, %esp
    xorl %ebp, %ebp
    movzwl %si, %esi
    pushl %esi
    movzbl %dl, %edx
    pushl %edx

    # Constructors of static objects, if the compiler emitted any.
    movw $initArrayStart, %si
5:
    cmpw $initArrayEnd, %si
    jae 6f
    calll *(%si)
    addw $4, %si
    jmp 5b
6:
    # runCheckedProgram(dosMajor, blockParagraphs), pushed above: compiled code takes
    # its first arguments in EAX and EDX.
    popl %eax
    popl %edx
    calll _ZN7reradiz17runCheckedProgramEht
    # runCheckedProgram never returns; should it ever, end cleanly.
    movb $dosFunctionExit, %ah
    xorb %al, %al
    int $dosInterrupt

failStartup:
    movb $dosFunctionWriteString, %ah
    int $dosInterrupt
    # Function 00h takes the PSP from CS, which is ours in this layout.
    movb $dosFunctionTerminate, %ah
    int $dosInterrupt

#define STARTUP_MESSAGE(name, text) startupMessage##name: .ascii text;
    RERADIZ_STARTUP_MESSAGES(STARTUP_MESSAGE)
