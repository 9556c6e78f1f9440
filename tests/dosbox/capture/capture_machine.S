# CAPTURE.EXE's own assembly routines, in the calling convention of its compiled
# code (platform/dos/machine.S says how).

#include "abi.inc"
    .code16
    .arch i286
    .text

# void captureRaiseCriticalError(): what DOS hands a critical-error handler, AH
# flags (a disk error while writing), AL the drive, DI the error code (2: drive not
# ready), BP:SI the device header; every register the handler gives back is noted,
# for each must come back as it went in but AL.
    .globl captureRaiseCriticalError
captureRaiseCriticalError:
    pushw %si
    pushw %di
    pushw %bp
    movw $0x1A02, %ax
    movw $0x1111, %bx
    movw $0x2222, %cx
    movw $0x3333, %dx
    movw $0x4444, %si
    movw $0x0002, %di
    movw $0x5555, %bp
    int $0x24
    movw %ax, %cs:captureRegistersAfter
    movw %bx, %cs:captureRegistersAfter+2
    movw %cx, %cs:captureRegistersAfter+4
    movw %dx, %cs:captureRegistersAfter+6
    movw %si, %cs:captureRegistersAfter+8
    movw %di, %cs:captureRegistersAfter+10
    movw %bp, %cs:captureRegistersAfter+12
    movw %ds, %cs:captureRegistersAfter+14
    movw %es, %cs:captureRegistersAfter+16
    popw %bp
    popw %di
    popw %si
    ret

# uint32_t captureListOfLists()
    .globl captureListOfLists
captureListOfLists:
    pushw %es
    movb $0x52, %ah
    int $dosInterrupt
    movw %bx, %ax
    movw %es, %dx
    popw %es
    ret

# uint32_t captureWriteFar(uint16_t handle, uint16_t segment, uint16_t offset,
#                          uint16_t byteCount)
    .globl captureWriteFar
captureWriteFar:
    pushw %ds
    movw %ax, %bx
    movw abiArgument3, %ax
    movw %dx, %ds
    movw %cx, %dx
    movw %ax, %cx
    movb $dosFunctionWrite, %ah
    int $dosInterrupt
    popw %ds
    sbbw %dx, %dx
    negw %dx
    ret

# void capturePokeByte(uint16_t segment, uint16_t offset, uint8_t value)
    .globl capturePokeByte
capturePokeByte:
    movw %ax, %es
    movw %dx, %bx
    movb %cl, %es:(%bx)
    pushw %ds
    popw %es
    ret

    .data
    .balign 2
    .globl captureRegistersAfter
captureRegistersAfter:
    .fill 9, 2, 0
