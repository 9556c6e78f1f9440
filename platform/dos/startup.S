# Program entry of RERADIZ.EXE. DOS enters with CS = DS = ES = SS = the PSP
# segment (the header asks for that), SP at the top of our stack and IP = 100h.
#
# The program needs an 80286, so before any other code runs this file checks, in
# instructions every 8086 has, that the program can run at all: the DOS version,
# the memory DOS can give, and the processor. A failed check shows its message
# through DOS, with no line end, and ends with function 00h (return code 0). The
# terms and the messages are the core's (platform/startup_rules.h); the compiled
# code is entered after the checks, at dosRunCheckedProgram, and does not repeat
# them.

#include "platform/startup_rules.h"

#if RERADIZ_PROCESSOR_FLOOR != 286
#error "the processor test below tells an 80286 or later from an 8086 or 80186, and no more"
#endif

# The stacks, which DOS must find room for and which stay allocated while a command
# runs. RERADIZ.EXE was measured in DOSBox to reach 330 bytes deep into its main
# stack and 26 into the interrupt stubs' one (reradiz-dos-figures). The main stack
# keeps more than 500 bytes on top for the interrupt handlers of the BIOS and of
# resident programs, which run on whatever stack they find, several of them nested
# at once. The stubs' stack is entered with interrupts off; the rest of it is for a
# non-maskable interrupt, whose stub returns at once while another runs.
    .globl mainStackBytes, hookStackBytes
    .set mainStackBytes, 864
    .set hookStackBytes, 128

    .code16
    # Up to the processor test the assembler accepts only 8086 instructions; beyond
    # it what an 80286 has, and no more.
    .arch i8086
    .section .startup, "ax"
    .globl dosStart
dosStart:
    cld

    # DOS 1 has no function 30h and leaves AL = 0. The DOS numbers are the symbols
    # of assembly_numbers.cpp.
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
    # An 8086 or 80186 pushes SP after decrementing it; an 80286 or later pushes
    # the value SP had before the push.
    pushw %sp
    popw %ax
    cmpw %sp, %ax
    je 4f
    movw $startupMessageOldProcessor, %dx
    jmp failStartup
4:
    .arch i286
    # Zeroed data starts out zero, as compiled code expects. DL keeps the DOS major
    # version and SI the granted paragraphs until they are handed over.
    movw $bssStart, %di
    movw $bssEnd, %cx
    subw %di, %cx
    xorw %ax, %ax
    rep stosb

    # There are no constructors of static objects to run: tiny-mz.ld refuses a link
    # that has any.
    # dosRunCheckedProgram(dosMajor, blockParagraphs): compiled code takes its first
    # two arguments in AX and DX.
    xorw %ax, %ax
    movb %dl, %al
    movw %si, %dx
    call dosRunCheckedProgram
    # dosRunCheckedProgram never returns; should it ever, end cleanly.
    movb $dosFunctionExit, %ah
    xorb %al, %al
    int $dosInterrupt

failStartup:
    movb $dosFunctionWriteString, %ah
    int $dosInterrupt
    # Function 00h takes the PSP from CS, which is ours in this layout.
    movb $dosFunctionTerminate, %ah
    int $dosInterrupt

    # The messages are data, kept out of the code the image's instruction check reads.
    .section .rodata.startup, "a"
#define STARTUP_MESSAGE(name, text) startupMessage##name: .ascii text;
    RERADIZ_STARTUP_MESSAGES(STARTUP_MESSAGE)
