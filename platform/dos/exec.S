# DOS load-and-execute (function 4B00h). DOS 2 returns from it with every register
# but CS:IP destroyed, SS:SP included, so the stack position is kept in memory that
# CS reaches and everything else is rebuilt from there.
#
#   extern "C" uint32_t dosLoadAndExecute(uint16_t pathOffset, uint16_t pathSegment,
#                                         uint16_t blockOffset);
# The arguments come in AX, DX and CX, as compiled code passes its first three.
# The parameter block lies in our segment (ES). Returns AX in the low word (AX)
# and the carry flag in the high word (DX). SI, DI, BP, DS, ES and the flags are
# kept; the compiled code's register words lie in our own block, which the started
# program cannot reach.

    .code16
    .arch i286
    .text
    .globl dosLoadAndExecute
dosLoadAndExecute:
    pushw %bp
    pushw %si
    pushw %di
    pushw %ds
    pushw %es
    pushfw
    movw %cx, %bx
    movw %sp, %cs:savedStackPointer
    movw %ss, %cs:savedStackSegment
    movw %dx, %ds
    movw %ax, %dx
    # Subfunction 00h: load and execute. The numbers are the symbols of
    # assembly_numbers.cpp.
    movb $dosFunctionLoadAndExecute, %ah
    xorb %al, %al
    int $dosInterrupt
    # Loading SS holds off interrupts until SP is loaded too; neither load, nor
    # CLI, changes the carry DOS returned.
    cli
    movw %cs:savedStackSegment, %ss
    movw %cs:savedStackPointer, %sp
    sbbw %dx, %dx
    negw %dx
    popfw
    popw %es
    popw %ds
    popw %di
    popw %si
    popw %bp
    ret

    .data
    .balign 2
savedStackPointer:
    .word 0
savedStackSegment:
    .word 0
