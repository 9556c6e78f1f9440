# What translated code needs beside itself: the memory words that stand for the
# registers an 80286 lacks, the routines the compiler calls for multiply, divide
# and variable shifts, the status word rebuilt from the flags, the shared end of a
# function, and memcpy, memmove and memset. 80286 instructions only.
#
# The calling convention is toolchain/abi.toml's, which abi.inc states for
# assembly: arguments in AX, DX, CX and abiArgument3 (a 32-bit value in a pair, low
# word first); the result in AX (32 bits: AX low, DX high). A routine may change AX,
# BX, CX, DX, BP and the flags, and keeps SI, DI, the register words and ES. DF is
# clear.
#include "abi.inc"
    .code16
    .arch i286

# The registers with no 80286 counterpart, one word each.
    .bss
    .p2align 1
    abiRegisterWords

# Each routine has a section of its own: a link that drops unreferenced sections
# (ld --gc-sections) keeps only the routines the program calls.

# --- The status word ---------------------------------------------------------------
# BX = the status word (C bit 0, Z bit 1, N bit 2, V bit 8) as the last flag-setting
# instruction left it; the flags and every other register stay. The three
# entries differ in what stands for the carry: CF itself (after an addition or a
# shift), CF inverted (after a subtraction or compare, where the carry means "no
# borrow"), or ZF inverted (after a logic operation).
    .globl __msp_sr_carry, __msp_sr_borrow, __msp_sr_nonzero
    .section .text.abi.__msp_sr_carry,"ax",@progbits
__msp_sr_carry:
    pushf
    call srFromFlags
    popf
    ret

    .section .text.abi.__msp_sr_borrow,"ax",@progbits
__msp_sr_borrow:
    pushf
    call srFromFlags
    xor $1, %bx
    popf
    ret

    .section .text.abi.__msp_sr_nonzero,"ax",@progbits
__msp_sr_nonzero:
    pushf
    call srFromFlags
    and $0xFFFE, %bx
    test $2, %bl
    jnz 1f
    or $1, %bx
1:
    popf
    ret

    .section .text.abi.srFromFlags,"ax",@progbits
# From the flags word the entry pushed, just above the return address.
srFromFlags:
    push %bp
    mov %sp, %bp
    mov 4(%bp), %bp
    mov %bp, %bx
    and $1, %bx
    test $0x40, %bp
    jz 1f
    or $2, %bx
1:
    test $0x80, %bp
    jz 2f
    or $4, %bx
2:
    test $0x800, %bp
    jz 3f
    or $0x100, %bx
3:
    pop %bp
    ret

# --- The end of a function --------------------------------------------------------
# The registers a function saved, popped in the order it pushed them and then its
# return: a function that saved r8 to r10 jumps to __msp_epilogue_r8, and so on.
    .section .text.abi.epilogue,"ax",@progbits
    .globl __msp_epilogue_r4, __msp_epilogue_r5, __msp_epilogue_r6, __msp_epilogue_r7
    .globl __msp_epilogue_r8
__msp_epilogue_r4:
    popw __r4
__msp_epilogue_r5:
    popw __r5
__msp_epilogue_r6:
    popw __r6
__msp_epilogue_r7:
    popw __r7
__msp_epilogue_r8:
    popw __r8
    pop %di
    pop %si
    ret

# --- Multiply ----------------------------------------------------------------------
    .globl __mspabi_mpyi
    .section .text.abi.__mspabi_mpyi,"ax",@progbits
__mspabi_mpyi:                  # AX = AX * DX, low word
    mul %dx
    ret

    .globl __mspabi_mpyl
    .section .text.abi.__mspabi_mpyl,"ax",@progbits
__mspabi_mpyl:                  # DX:AX = DX:AX * abiArgument3:CX, low 32 bits
    mov %dx, %bx
    push %ax
    mulw abiArgument3           # low(a) * high(b): only its low word counts
    xchg %ax, %bx               # BX = that, AX = high(a)
    mul %cx                     # high(a) * low(b), low word
    add %ax, %bx
    pop %ax
    mul %cx                     # low(a) * low(b), all 32 bits
    add %bx, %dx
    ret

# --- Divide, 16 bits ------------------------------------------------------------------
# Division by zero gives a quotient of all ones and the dividend as the remainder,
# as the bit-by-bit method would, instead of the processor's divide fault.
    .globl __mspabi_divu, __mspabi_remu, __mspabi_divi, __mspabi_remi
    .section .text.abi.__mspabi_remu,"ax",@progbits
__mspabi_remu:                  # AX = AX % DX, unsigned
    call divideUnsigned16
    mov %dx, %ax
    ret

    .section .text.abi.divideUnsigned16,"ax",@progbits
# AX = quotient, DX = remainder of AX / DX, unsigned.
__mspabi_divu:                  # AX = AX / DX, unsigned
divideUnsigned16:
    mov %dx, %bx
    test %bx, %bx
    jz 1f
    xor %dx, %dx
    div %bx
    ret
1:
    mov %ax, %dx
    mov $-1, %ax
    ret

    .section .text.abi.__mspabi_divi,"ax",@progbits
__mspabi_divi:                  # AX = AX / DX, signed, rounded toward zero
    call divideSigned16
    ret

    .section .text.abi.__mspabi_remi,"ax",@progbits
__mspabi_remi:                  # AX = AX % DX, signed, with the dividend's sign
    call divideSigned16
    mov %dx, %ax
    ret

    .section .text.abi.divideSigned16,"ax",@progbits
divideSigned16:
    mov %dx, %bx
    test %bx, %bx
    jz 1f
    cmp $-1, %bx                # -32768 / -1 overflows the divide: wraps instead
    je 2f
    cwd
    idiv %bx
    ret
1:
    mov %ax, %dx
    mov $-1, %ax
    ret
2:
    neg %ax
    xor %dx, %dx
    ret

# --- Divide, 32 bits ------------------------------------------------------------------
    .globl __mspabi_divul, __mspabi_remul, __mspabi_divli, __mspabi_remli
    .section .text.abi.__mspabi_divul,"ax",@progbits
__mspabi_divul:                 # DX:AX = DX:AX / abiArgument3:CX, unsigned
    call divideUnsigned32
    ret

    .section .text.abi.__mspabi_remul,"ax",@progbits
__mspabi_remul:                 # DX:AX = DX:AX % abiArgument3:CX, unsigned
    call divideUnsigned32
    mov %bx, %ax
    mov %bp, %dx
    ret

    .section .text.abi.divideUnsigned32,"ax",@progbits
# DX:AX = quotient, BP:BX = remainder of DX:AX / abiArgument3:CX, bit by bit. A zero
# divisor gives all ones and the dividend.
divideUnsigned32:
    push %si
    push %di
    mov abiArgument3, %di              # DI:CX = divisor
    xor %bx, %bx                # BP:BX = remainder
    xor %bp, %bp
    mov $32, %si
1:
    shl $1, %ax                 # quotient bit in, dividend bit out
    rcl $1, %dx
    rcl $1, %bx
    rcl $1, %bp
    cmp %di, %bp
    jne 2f
    cmp %cx, %bx
2:
    jb 3f
    sub %cx, %bx
    sbb %di, %bp
    inc %ax
3:
    dec %si
    jnz 1b
    pop %di
    pop %si
    ret

    .section .text.abi.__mspabi_divli,"ax",@progbits
__mspabi_divli:                 # DX:AX = DX:AX / abiArgument3:CX, signed, toward zero
    call divideSigned32
    ret

    .section .text.abi.__mspabi_remli,"ax",@progbits
__mspabi_remli:                 # DX:AX = DX:AX % abiArgument3:CX, with the dividend's sign
    call divideSigned32
    mov %bx, %ax
    mov %bp, %dx
    ret

    .section .text.abi.divideSigned32,"ax",@progbits
# Quotient in DX:AX, remainder in BP:BX, from the magnitudes and the signs.
divideSigned32:
    mov %dx, %bx
    xor abiArgument3, %bx              # the quotient's sign in bit 15 of BX
    push %bx
    push %dx                    # the remainder's sign: the dividend's
    test %dx, %dx
    jns 1f
    neg %dx
    neg %ax
    sbb $0, %dx
1:
    mov abiArgument3, %bx
    test %bx, %bx
    jns 2f
    neg %bx
    neg %cx
    sbb $0, %bx
    mov %bx, abiArgument3
2:
    call divideUnsigned32
    pop %cx
    test %cx, %cx
    jns 3f
    neg %bp
    neg %bx
    sbb $0, %bp
3:
    pop %cx
    test %cx, %cx
    jns 4f
    neg %dx
    neg %ax
    sbb $0, %dx
4:
    ret

# --- Shifts by a count in a register --------------------------------------------------
    .globl __mspabi_slli, __mspabi_srli, __mspabi_srai
    .section .text.abi.__mspabi_slli,"ax",@progbits
__mspabi_slli:                  # AX = AX << DX
    mov %dl, %cl
    shl %cl, %ax
    ret

    .section .text.abi.__mspabi_srli,"ax",@progbits
__mspabi_srli:                  # AX = AX >> DX, unsigned
    mov %dl, %cl
    shr %cl, %ax
    ret

    .section .text.abi.__mspabi_srai,"ax",@progbits
__mspabi_srai:                  # AX = AX >> DX, signed
    mov %dl, %cl
    sar %cl, %ax
    ret

    .globl __mspabi_slll, __mspabi_srll, __mspabi_sral
    .section .text.abi.__mspabi_slll,"ax",@progbits
__mspabi_slll:                  # DX:AX = DX:AX << CX
    jcxz 2f
1:
    shl $1, %ax
    rcl $1, %dx
    loop 1b
2:
    ret

    .section .text.abi.__mspabi_srll,"ax",@progbits
__mspabi_srll:                  # DX:AX = DX:AX >> CX, unsigned
    jcxz 2f
1:
    shr $1, %dx
    rcr $1, %ax
    loop 1b
2:
    ret

    .section .text.abi.__mspabi_sral,"ax",@progbits
__mspabi_sral:                  # DX:AX = DX:AX >> CX, signed
    jcxz 2f
1:
    sar $1, %dx
    rcr $1, %ax
    loop 1b
2:
    ret

# --- Memory -----------------------------------------------------------------------
# The string instructions would need ES, which compiled code never sets; these
# loops address through BX and BP (SS = DS in the one segment).
    .globl memcpy, memmove, memset
    .section .text.abi.memset,"ax",@progbits
memset:                         # memset(AX = to, DX = byte, CX = count), returns to
    mov %ax, %bx
    jcxz 2f
1:
    mov %dl, (%bx)
    inc %bx
    loop 1b
2:
    ret

    .section .text.abi.memmove,"ax",@progbits
memmove:                        # memmove(AX = to, DX = from, CX = count), returns to
    cmp %dx, %ax
    jbe memcpy                  # to at or below from: forwards is safe
    mov %ax, %bx
    add %cx, %bx
    mov %dx, %bp
    add %cx, %bp
    jcxz 2f
1:
    dec %bx
    dec %bp
    mov (%bp), %dl
    mov %dl, (%bx)
    loop 1b
2:
    ret

    .section .text.abi.memcpy,"ax",@progbits
memcpy:                         # memcpy(AX = to, DX = from, CX = count), returns to
    mov %ax, %bx
    mov %dx, %bp
    jcxz 2f
1:
    mov (%bp), %dl
    mov %dl, (%bx)
    inc %bx
    inc %bp
    loop 1b
2:
    ret
    .section .note.GNU-stack,"",@progbits
