# Entry stubs for the vectors the program hooks. Each one saves the whole machine
# state of whatever it interrupted (which may be DOS, the BIOS or another program,
# or the program itself): every register the compiled code may hold a value in,
# its register words in memory included. It then loads our own segment into
# DS, ES and SS, moves to a private stack and calls the C++ glue in hook_glue.cpp,
# with the direction flag clear, as the compiled code's calling convention has it.
# Afterwards it restores everything and either returns with IRET or jumps on to
# the handler the program replaced.
#
# All stubs share one stack, so a stub entered while another is still running (a
# non-maskable interrupt during the keyboard hook, say) does not call into the
# program: it does the harmless thing for its vector at once.

#include "abi.inc"
    .code16
    .arch i286
    .text

# Each stub saves the registers onto the interrupted stack (20 bytes) and has
# callHook run the glue whose address it puts in BX: callHook moves to our stack,
# keeps the register words there, where DS reaches them, calls the glue and moves
# back. The glue's result comes back in AX and DX.
.macro saveRegisters
    pushaw
    pushw %ds
    pushw %es
.endm

.macro restoreRegisters
    popw %es
    popw %ds
    popaw
.endm

callHook:
    movw %sp, %cs:interruptedStackPointer
    movw %ss, %cs:interruptedStackSegment
    # One segment holds code and data, so CS is also our data segment.
    movw %cs, %cx
    movw %cx, %ds
    movw %cx, %es
    # Loading SS holds off every interrupt, the non-maskable one included, until
    # the next instruction has set SP.
    movw %cx, %ss
    movw $hookStackTop, %sp
    cld
    abiPushRegisterWords
    call *%bx
    abiPopRegisterWords
    movw %cs:interruptedStackSegment, %ss
    movw %cs:interruptedStackPointer, %sp
    ret

# Interrupt 09h: the glue answers 1 when the keystroke was taken, 0 to chain.
    .globl keyboardEntry
keyboardEntry:
    cmpb $0, %cs:hookActive
    jne keyboardBusy
    movb $1, %cs:hookActive
    saveRegisters
    movw $dosKeyboardHook, %bx
    call callHook
    movb %al, %cs:keyboardTaken
    restoreRegisters
    movb $0, %cs:hookActive
    cmpb $0, %cs:keyboardTaken
    je keyboardBusy
    iretw
# Every keystroke the hook did not take, busy or not, goes on to the handler it
# replaced, which acknowledges it and ends the interrupt: IRQ 1 never stays in
# service. vectors.cpp sets the chain before the stub is put in place.
keyboardBusy:
    ljmpw *%cs:keyboardChain

# Interrupt 24h: DOS hands over the error word in DI and takes the action in AL.
    .globl criticalErrorEntry
criticalErrorEntry:
    cmpb $0, %cs:hookActive
    jne criticalErrorBusy
    movb $1, %cs:hookActive
    saveRegisters
    movw %di, %ax
    movw $dosCriticalErrorHook, %bx
    call callHook
    movb %al, %cs:criticalErrorAction
    restoreRegisters
    movb %cs:criticalErrorAction, %al
    movb $0, %cs:hookActive
    iretw
criticalErrorBusy:
    # Ignore: the same answer the program gives every critical error.
    movb $0, %al
    iretw

# Interrupts 00h, 02h and 04h.
    .globl numericExceptionEntry
numericExceptionEntry:
    cmpb $0, %cs:hookActive
    jne 1f
    movb $1, %cs:hookActive
    saveRegisters
    movw $dosNumericExceptionHook, %bx
    call callHook
    restoreRegisters
    movb $0, %cs:hookActive
1:
    iretw

# Interrupts 34h to 3Eh, through which numeric instructions would be emulated in
# software. The program issues none, so a call only returns.
    .globl emulatorEntry
emulatorEntry:
    iretw

    .data
    .balign 2
interruptedStackPointer:
    .word 0
interruptedStackSegment:
    .word 0
    .globl keyboardChain
keyboardChain:
    .long 0
keyboardTaken:
    .byte 0
hookActive:
    .byte 0
criticalErrorAction:
    .byte 0
