# Entry of CAPTURE.EXE, a test helper that runs on 80386 DOS machines only (DOSBox).
    .code16
    .section .startup, "ax"
    .globl dosStart
dosStart:
    cld
    movw $bssStart, %di
    movw $bssEnd, %cx
    subw %di, %cx
    xorw %ax, %ax
    rep stosb
    movzwl %sp, %esp
    xorl %ebp, %ebp
    calll captureMain
    movb $dosFunctionExit, %ah
    int $dosInterrupt
