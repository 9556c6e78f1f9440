# DOS load-and-execute (function 4B00h). DOS 2 returns from it with every register
# but CS:IP destroyed, SS:SP included, so the stack position is kept in memory that
# CS reaches and everything else is rebuilt from there.
#
#   extern "C" uint32_t dosLoadAndExecute(uint32_t pathOffset, uint32_t pathSegment,
#                                         uint32_t blockOffset);
# The arguments come in EAX, EDX and ECX, as compiled code passes its first three.
# The parameter block lies in our segment. Returns AX in the low word and the
# carry flag in bit 16.

#ifndef RERADIZ_REGISTER_ARGUMENTS
#error "assembled without the DOS flags: a build folder configured before they changed needs a fresh configure"
#elif RERADIZ_REGISTER_ARGUMENTS != 3
#error "dosLoadAndExecute takes its three arguments in EAX, EDX and ECX"
#endif

    .code16
    .text
    .globl dosLoadAndExecute
dosLoadAndExecute:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushw %ds
    pushw %es
    pushw %fs
    pushw %gs
    pushfl
    movw %cx, %bx
    xchgw %ax, %dx
    movl %esp, %cs:savedStack
    movw %ss, %cs:savedStack+4
    movw %ax, %ds
    # Subfunction 00h: load and execute. The numbers are the symbols of
    # assembly_numbers.cpp.
    movb $dosFunctionLoadAndExecute, %ah
    xorb %al, %al
    int $dosInterrupt
    cli
    lssl %cs:savedStack, %esp
    setc %cl
    movzwl %ax, %eax
    movzbl %cl, %ecx
    shll $16, %ecx
    orl %ecx, %eax
    popfl
    popw %gs
    popw %fs
    popw %es
    popw %ds
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl

    .data
    .balign 4
savedStack:
    .long 0
    .word 0
