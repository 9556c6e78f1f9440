# CPUPROBE.EXE: writes which processor it runs on, "8086", "80286" or "80386", in
# instructions every 8086 has, so that a test can see that DOSBox-X's processor
# setting took effect (an unknown one gives an 80386 without a word).
#   An 8086 or 80186 pushes SP after decrementing it; an 80286 in real mode keeps
#   flags bits 12-14 clear; an 80386 keeps what is written there.

    .code16
    .arch i8086
    .section .startup, "ax"
    .globl dosStart
dosStart:
    pushfw
    popw %ax
    movw %ax, %cx
    orw $0x7000, %ax
    pushw %ax
    popfw
    pushfw
    popw %ax
    pushw %cx
    popfw
    movw $is80386, %dx
    testw $0x7000, %ax
    jnz 1f
    movw $is80286, %dx
1:  pushw %sp
    popw %ax
    cmpw %sp, %ax
    je 2f
    movw $is8086, %dx
2:  movb $dosFunctionWriteString, %ah
    int $dosInterrupt
    movb $dosFunctionExit, %ah
    movb $0, %al
    int $dosInterrupt

    .section .rodata, "a"
is8086:  .ascii "8086$"
is80286: .ascii "80286$"
is80386: .ascii "80386$"
