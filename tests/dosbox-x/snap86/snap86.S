# SNAP86.EXE: the screen helper of the DOSBox-X tests, in instructions every 8086
# has, so that it runs on each processor the tests choose (CAPTURE.EXE needs an
# 80386).
#
#   SNAP86 /K          clears the screen the way DOSBox's CLS does: sets video
#                      mode 3 through the video BIOS (DOSBox-X's own CLS now and
#                      then traps in the wasm build)
#   SNAP86 OUTFILE     writes the text screen of the active page, the cursor, the
#                      vector table and the return code DOS keeps from the last
#                      program that ended, in CAPTURE.EXE's file layout (before and
#                      after are both "now")
#include "tests/dosbox-x/snap86/snapshot_layout.h"

    .code16
    .arch i8086
    .section .startup, "ax"
    .globl dosStart
dosStart:
    cld
    movw $pspCommandTail + 1, %si   # the command tail, past its count
1:  lodsb
    cmpb $' ', %al
    je 1b
    cmpb $'\t', %al
    je 1b
    cmpb $0x0D, %al
    je usage
    cmpb $'/', %al
    jne snapshot
    lodsb
    andb $0xDF, %al
    cmpb $'K', %al
    jne usage
    movb $videoServiceSetMode, %ah
    movb $3, %al                    # mode 3: 80x25 colour text, page 0, cleared
    int $videoInterrupt
    movb $dosFunctionExit, %ah
    movb $0, %al
    int $dosInterrupt

usage:
    movw $usageMessage, %dx
    movb $dosFunctionWriteString, %ah
    int $dosInterrupt
    movb $dosFunctionExit, %ah
    movb $1, %al
    int $dosInterrupt

snapshot:
    # The file name runs to the next blank or the end of the tail.
    leaw -1(%si), %dx
    movw %dx, outName
2:  lodsb
    cmpb $' ', %al
    je 3f
    cmpb $'\t', %al
    je 3f
    cmpb $0x0D, %al
    jne 2b
3:  movb $0, -1(%si)

    movw $capture, %di
    movw $SNAP_HEADER_BYTES, %cx
    xorw %ax, %ax
    rep stosb
    movw $0x4352, capture + SNAP_MAGIC       # "RCAP"
    movw $0x5041, capture + SNAP_MAGIC + 2
    movw $0xFFFF, capture + SNAP_CRITICAL_ERROR_ANSWER

    movb $dosFunctionReturnCode, %ah   # the return code and how that program ended
    int $dosInterrupt
    movw %ax, capture + SNAP_RETURN_CODE
    movb $dosFunctionGetVersion, %ah
    int $dosInterrupt
    movw %ax, capture + SNAP_DOS_VERSION

    movb $videoServiceGetMode, %ah  # video mode and active page
    int $videoInterrupt
    movb %al, capture + SNAP_VIDEO_MODE
    movb %bh, capture + SNAP_ACTIVE_PAGE
    movb $videoServiceReadCursor, %ah  # the cursor as the video BIOS reports it
    int $videoInterrupt
    movb %dh, capture + SNAP_CURSOR_ROW
    movb %dl, capture + SNAP_CURSOR_COLUMN
    movw %cx, capture + SNAP_CURSOR_SHAPE
    movb %dh, capture + SNAP_CURSOR_ROW_BEFORE
    movb %dl, capture + SNAP_CURSOR_COLUMN_BEFORE
    movw %cx, capture + SNAP_CURSOR_SHAPE_BEFORE

    # The BIOS data area.
    movw $biosDataSegment, %ax
    movw %ax, %es
    movw %es:biosColumns, %ax
    movw %ax, capture + SNAP_COLUMNS
    movw %es:biosPageStart, %ax    # bytes from the screen segment to the page
    movw %ax, capture + SNAP_PAGE_START
    movb capture + SNAP_ACTIVE_PAGE, %bl
    xorb %bh, %bh
    shlw $1, %bx
    movw %es:biosCursorWords(%bx), %ax  # the page's cursor word
    movw %ax, capture + SNAP_BIOS_CURSOR_WORD
    cli
    movw %es:biosTickCounter, %ax
    movw %es:biosTickCounterHigh, %dx
    sti
    movw %ax, capture + SNAP_TICKS_BEFORE
    movw %dx, capture + SNAP_TICKS_BEFORE + 2
    movw %ax, capture + SNAP_TICKS_AFTER
    movw %dx, capture + SNAP_TICKS_AFTER + 2
    movw %es:biosKeyboardHead, %ax
    movw %ax, capture + SNAP_KEYBOARD_HEAD
    movw %es:biosKeyboardTail, %ax
    movw %ax, capture + SNAP_KEYBOARD_TAIL
    movb %es:biosShiftFlags, %al
    movb %al, capture + SNAP_SHIFT_FLAGS

    # The vector table, twice: before and after are the same moment here.
    pushw %ds
    popw %es
    xorw %ax, %ax
    movw %ax, %ds
    xorw %si, %si
    movw $capture + SNAP_VECTORS_BEFORE, %di
    movw $1024, %cx
    rep movsb
    xorw %si, %si
    movw $1024, %cx
    rep movsb
    pushw %es
    popw %ds

    # The cells of the active page, at most 80 columns of 25 rows.
    movw capture + SNAP_COLUMNS, %ax
    cmpw $SNAP_MAX_COLUMNS, %ax
    jbe 4f
    movw $SNAP_MAX_COLUMNS, %ax
4:  movw $SNAP_SCREEN_ROWS, %cx
    mulw %cx
    movw %ax, %cx                   # cells
    movw %ax, cellCount
    movw $screenSegmentColour, %ax
    cmpb $7, capture + SNAP_VIDEO_MODE
    jne 5f
    movw $screenSegmentMonochrome, %ax
5:  movw capture + SNAP_PAGE_START, %si
    movw $capture + SNAP_HEADER_BYTES, %di
    pushw %ds
    movw %ax, %ds
    rep movsw
    popw %ds

    movb $dosFunctionCreate, %ah
    xorw %cx, %cx
    movw outName, %dx
    int $dosInterrupt
    jc cannotWrite
    movw %ax, %bx
    movw cellCount, %cx
    shlw $1, %cx
    addw $SNAP_HEADER_BYTES, %cx
    movw %cx, %si
    movb $dosFunctionWrite, %ah
    movw $capture, %dx
    int $dosInterrupt
    jc cannotWrite
    cmpw %si, %ax
    jne cannotWrite
    movb $dosFunctionClose, %ah
    int $dosInterrupt
    movb $dosFunctionExit, %ah
    movb $0, %al
    int $dosInterrupt

cannotWrite:
    movw $cannotWriteMessage, %dx
    movb $dosFunctionWriteString, %ah
    int $dosInterrupt
    movb $dosFunctionExit, %ah
    movb $3, %al
    int $dosInterrupt

usageMessage:
    .ascii "usage: SNAP86 /K | SNAP86 OUTFILE$"
cannotWriteMessage:
    .ascii "SNAP86: cannot write the capture file$"

    .section .bss
    .balign 2
outName:
    .skip 2
cellCount:
    .skip 2
capture:
    .skip SNAP_HEADER_BYTES + 2 * SNAP_MAX_COLUMNS * SNAP_SCREEN_ROWS
