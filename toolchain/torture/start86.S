# The x86 side of a torture run: main is called with this as its return address,
# and the runner stops the emulator at tortureStop.
    .code16
    .arch i286
    .text
    .globl tortureReturn86, tortureStop
tortureReturn86:
    movw %ax, tortureResult
    movw $1, tortureReturned
tortureStop:
    hlt
    .section .note.GNU-stack,"",@progbits
