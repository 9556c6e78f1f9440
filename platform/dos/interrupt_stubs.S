# Entry stubs for the vectors the program hooks. Each one saves the whole machine
# state of whatever it interrupted (which may be DOS, the BIOS or another program),
# loads our own segment into DS, ES and SS, moves to a private stack whose ESP has
# a clear high word, and calls the C++ glue in hook_glue.cpp. It then restores
# everything and either returns with IRET or jumps on to the handler the program
# replaced.
#
# All stubs share one stack, so a stub entered while another is still running (a
# non-maskable interrupt during the keyboard hook, say) does not call into the
# program: it does the harmless thing for its vector at once.

#ifndef RERADIZ_REGISTER_ARGUMENTS
#error "assembled without the DOS flags: a build folder configured before they changed needs a fresh configure"
#elif RERADIZ_REGISTER_ARGUMENTS != 3
#error "dosCriticalErrorHook takes the error word in EAX"
#endif

    .code16
    .text

.macro enterHook
    pushal
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    movl %esp, %cs:interruptedStack
    movw %ss, %cs:interruptedStack+4
    # One segment holds code and data, so CS is also our data segment.
    movw %cs, %ax
    movw %ax, %ds
    movw %ax, %es
    # Loading SS holds off every interrupt, the non-maskable one included, until
    # the next instruction has set ESP.
    movw %ax, %ss
    movl $hookStackTop, %esp
    cld
.endm

.macro leaveHook
    lssl %cs:interruptedStack, %esp
    popw %gs
    popw %fs
    popw %es
    popw %ds
    popal
.endm

# Interrupt 09h: the glue answers 1 when the keystroke was taken, 0 to chain.
    .globl keyboardEntry
keyboardEntry:
    cmpb $0, %cs:hookActive
    jne keyboardBusy
    movb $1, %cs:hookActive
    enterHook
    calll dosKeyboardHook
    movb %al, %cs:keyboardTaken
    leaveHook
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
    enterHook
    movzwl %di, %eax
    calll dosCriticalErrorHook
    movb %al, %cs:criticalErrorAction
    leaveHook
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
    enterHook
    calll dosNumericExceptionHook
    leaveHook
    movb $0, %cs:hookActive
1:
    iretw

# Interrupts 34h to 3Eh, through which numeric instructions would be emulated in
# software. The program issues none, so a call only returns.
    .globl emulatorEntry
emulatorEntry:
    iretw

    .data
    .balign 4
interruptedStack:
    .long 0
    .word 0
    .balign 4
    .globl keyboardChain
keyboardChain:
    .long 0
keyboardTaken:
    .byte 0
hookActive:
    .byte 0
criticalErrorAction:
    .byte 0
