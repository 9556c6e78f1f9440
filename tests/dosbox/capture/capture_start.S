# Entry of CAPTURE.EXE, a test helper, on an 80286 or later.
    .code16
    .arch i286
    .section .startup, "ax"
    .globl dosStart
dosStart:
    cld
    movw $bssStart, %di
    movw $bssEnd, %cx
    subw %di, %cx
    xorw %ax, %ax
    rep stosb
    call captureMain
    movb $dosFunctionExit, %ah
    int $dosInterrupt
