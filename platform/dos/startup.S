# Program entry of RERADIZ.EXE. DOS enters with CS = DS = ES = SS = the PSP
# segment (the header asks for that), SP at the top of our stack and IP = 100h.
#
# The compiled code needs an 80386, so before any of it runs this file checks, in
# instructions every 8086 has, that the program can run at all: the DOS version,
# the memory DOS can give, and the processor. A failed check shows its message
# through DOS, with no line end, and ends with function 00h (return code 0).

    .code16
    .section .startup, "ax"
    .globl dosStart
dosStart:
    cld

    # DOS 1 has no function 30h and leaves AL = 0.
    movb $0x30, %ah
    int $0x21
    cmpb $2, %al
    jae 1f
    movw $needDosMessage, %dx
    jmp failStartup
1:
    # Grow our block to the largest DOS has (the first request fails and reports
    # that size); it must hold the whole image with its stacks.
    movb $0x4A, %ah
    movw $0xFFFF, %bx
    int $0x21
    movw %bx, %si
    movb $0x4A, %ah
    int $0x21
    cmpw $imageParagraphCount, %si
    jae 2f
    movw $tooBigMessage, %dx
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
    orw $0x7000, %ax
    pushw %ax
    popfw
    pushfw
    popw %ax
    pushw %cx
    popfw
    testw $0x7000, %ax
    jnz 4f
3:
    movw $needProcessorMessage, %dx
    jmp failStartup
4:
    # Zeroed data starts out zero, as compiled code expects.
    movw $bssStart, %di
    movw $bssEnd, %cx
    subw %di, %cx
    xorw %ax, %ax
    rep stosb

    # From here on an 80386 is certain. Compiled code addresses its locals through
    # the whole of ESP, whose high word DOS leaves undefined.
    movzwl %sp, %esp
    xorl %ebp, %ebp

    # Constructors of static objects, if the compiler emitted any.
    movw $initArrayStart, %si
5:
    cmpw $initArrayEnd, %si
    jae 6f
    calll *(%si)
    addw $4, %si
    jmp 5b
6:
    calll _ZN7reradiz10runProgramEv
    # runProgram never returns; should it ever, end cleanly.
    movw $0x4C00, %ax
    int $0x21

failStartup:
    movb $0x09, %ah
    int $0x21
    # Function 00h takes the PSP from CS, which is ours in this layout.
    xorb %ah, %ah
    int $0x21

needDosMessage:
    .ascii "Requires DOS 2/3.XX$"
tooBigMessage:
    .ascii "Program too big$"
needProcessorMessage:
    .ascii "No 80286/80386$"
