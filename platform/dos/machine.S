# The instructions the C++ of this folder cannot express: interrupt requests to DOS
# and the BIOS, memory in other segments, ports, the interrupt flag and the
# coprocessor. Each routine follows the calling convention of the compiled code:
# arguments in AX, DX, CX and then the word abiArgument3, the result in AX (and DX for its
# high word); SI, DI, DS and SS are kept, and so is ES, which stays our segment
# for the string instructions of memcpy and its kin. The direction flag is clear
# on entry and on return. The numbers are the symbols of assembly_numbers.cpp.

#include "abi.inc"
    .code16
    .arch i286
    # The coprocessor an 80286 works with; its no-wait forms are those of the 8087 too.
    .arch .287
    .text

# bool dosCall(DosRegisters* registers): AX, BX, CX, DX and SI from the block at
# offsets 0, 2, 4, 6 and 8; AX to DX stored back. Returns the carry flag. Some
# requests (59h) overwrite every register but SS and SP, so all are kept; the
# block is found again on the stack, which SS reaches whatever DS has become.
    .globl dosCall
dosCall:
    pushw %si
    pushw %di
    pushw %bp
    pushw %ds
    pushw %es
    pushw %ax
    movw %ax, %bx
    movw 8(%bx), %si
    movw 4(%bx), %cx
    movw 6(%bx), %dx
    movw (%bx), %ax
    movw 2(%bx), %bx
    int $dosInterrupt
    popw %bp
    movw %ax, 0(%bp)
    movw %bx, 2(%bp)
    movw %cx, 4(%bp)
    movw %dx, 6(%bp)
    sbbw %ax, %ax
    negw %ax
    popw %es
    popw %ds
    popw %bp
    popw %di
    popw %si
    ret

# void dosVideoCall(VideoRegisters* registers): AX, BX, CX, DX in and out. Some
# BIOSes change BP, SI, DI or ES during these services.
    .globl dosVideoCall
dosVideoCall:
    pushw %si
    pushw %di
    pushw %bp
    pushw %es
    pushw %ax
    movw %ax, %bx
    movw 4(%bx), %cx
    movw 6(%bx), %dx
    movw (%bx), %ax
    movw 2(%bx), %bx
    int $videoInterrupt
    popw %bp
    movw %ax, 0(%bp)
    movw %bx, 2(%bp)
    movw %cx, 4(%bp)
    movw %dx, 6(%bp)
    popw %es
    popw %bp
    popw %di
    popw %si
    ret

# bool dosKeystrokeWaiting(): ZF is clear when a keystroke waits.
    .globl dosKeystrokeWaiting
dosKeystrokeWaiting:
    movb $keyboardServiceKeyAvailable, %ah
    int $keyboardBiosInterrupt
    movw $0, %ax
    jz 1f
    incw %ax
1:
    ret

# uint16_t dosReadKeystroke(): scan code in the high byte, character in the low.
    .globl dosReadKeystroke
dosReadKeystroke:
    movb $keyboardServiceReadKey, %ah
    int $keyboardBiosInterrupt
    ret

# uint16_t dosOurSegment()
    .globl dosOurSegment
dosOurSegment:
    movw %ds, %ax
    ret

# uint8_t dosPeekByte(uint16_t segment, uint16_t offset)
    .globl dosPeekByte
dosPeekByte:
    movw %ax, %es
    movw %dx, %bx
    movb %es:(%bx), %al
    movb $0, %ah
    pushw %ds
    popw %es
    ret

# uint16_t dosPeekWord(uint16_t segment, uint16_t offset)
    .globl dosPeekWord
dosPeekWord:
    movw %ax, %es
    movw %dx, %bx
    movw %es:(%bx), %ax
    pushw %ds
    popw %es
    ret

# void dosPokeWord(uint16_t segment, uint16_t offset, uint16_t value)
    .globl dosPokeWord
dosPokeWord:
    movw %ax, %es
    movw %dx, %bx
    movw %cx, %es:(%bx)
    pushw %ds
    popw %es
    ret

# void dosFillWords(uint16_t segment, uint16_t offset, uint16_t wordCount,
#                   uint16_t value)
    .globl dosFillWords
dosFillWords:
    pushw %di
    movw %ax, %es
    movw %dx, %di
    movw abiArgument3, %ax
    rep stosw
    pushw %ds
    popw %es
    popw %di
    ret

# void dosCopyWords(uint16_t segment, uint16_t toOffset, uint16_t fromOffset,
#                   uint16_t wordCount): upwards, with DS and ES both on the segment
# for the length of the copy.
    .globl dosCopyWords
dosCopyWords:
    pushw %si
    pushw %di
    pushw %ds
    movw %dx, %di
    movw %cx, %si
    movw abiArgument3, %cx
    movw %ax, %es
    movw %ax, %ds
    rep movsw
    popw %ds
    pushw %ds
    popw %es
    popw %di
    popw %si
    ret

# uint32_t dosGetVector(uint8_t vector): the entry at 0000:vector*4, offset in AX
# and segment in DX, read with interrupts disabled; the interrupt flag is then as
# the caller had it.
    .globl dosGetVector
dosGetVector:
    movb $0, %ah
    shlw $2, %ax
    movw %ax, %bx
    xorw %ax, %ax
    movw %ax, %es
    pushfw
    cli
    movw %es:(%bx), %ax
    movw %es:2(%bx), %dx
    popfw
    pushw %ds
    popw %es
    ret

# void dosSetVector(uint8_t vector, uint16_t offset, uint16_t segment)
    .globl dosSetVector
dosSetVector:
    movb $0, %ah
    shlw $2, %ax
    movw %ax, %bx
    xorw %ax, %ax
    movw %ax, %es
    pushfw
    cli
    movw %dx, %es:(%bx)
    movw %cx, %es:2(%bx)
    popfw
    pushw %ds
    popw %es
    ret

# uint8_t dosInPort(uint16_t port)
    .globl dosInPort
dosInPort:
    movw %ax, %dx
    inb %dx, %al
    movb $0, %ah
    ret

# void dosOutPort(uint16_t port, uint8_t value)
    .globl dosOutPort
dosOutPort:
    xchgw %ax, %dx
    outb %al, %dx
    ret

    .globl dosDisableInterrupts
dosDisableInterrupts:
    cli
    ret

    .globl dosEnableInterrupts
dosEnableInterrupts:
    sti
    ret

# The coprocessor's words pass through a word on the stack, which holds the
# caller's value until the coprocessor, if there is one, stores over it.
# uint16_t dosStoreControlWord(uint16_t unstored)
    .globl dosStoreControlWord
dosStoreControlWord:
    pushw %ax
    movw %sp, %bx
    fnstcw (%bx)
    popw %ax
    ret

# uint16_t dosInitAndStoreStatus(uint16_t unstored)
    .globl dosInitAndStoreStatus
dosInitAndStoreStatus:
    pushw %ax
    movw %sp, %bx
    fninit
    fnstsw (%bx)
    popw %ax
    ret

# void dosLoadControlWord(uint16_t control)
    .globl dosLoadControlWord
dosLoadControlWord:
    pushw %ax
    movw %sp, %bx
    fldcw (%bx)
    popw %ax
    ret

# void dosInitWithControlWord(uint16_t control)
    .globl dosInitWithControlWord
dosInitWithControlWord:
    pushw %ax
    movw %sp, %bx
    fninit
    fldcw (%bx)
    popw %ax
    ret
