/* Where SNAP86.EXE puts each field of the capture file it writes: the same layout
 * as CAPTURE.EXE's (tests/dosbox/capture/capture_format.h), which the host checks
 * field by field with static_assert. Plain #defines, so that assembly can use them. */
#pragma once

#define SNAP_MAGIC 0
#define SNAP_RETURN_CODE 8
#define SNAP_VIDEO_MODE 10
#define SNAP_ACTIVE_PAGE 11
#define SNAP_COLUMNS 12
#define SNAP_PAGE_START 14
#define SNAP_BIOS_CURSOR_WORD 16
#define SNAP_CURSOR_ROW 18
#define SNAP_CURSOR_COLUMN 19
#define SNAP_CURSOR_SHAPE 20
#define SNAP_TICKS_BEFORE 22
#define SNAP_TICKS_AFTER 26
#define SNAP_KEYBOARD_HEAD 30
#define SNAP_KEYBOARD_TAIL 32
#define SNAP_SHIFT_FLAGS 34
#define SNAP_DOS_VERSION 36
#define SNAP_CURSOR_ROW_BEFORE 38
#define SNAP_CURSOR_COLUMN_BEFORE 39
#define SNAP_CURSOR_SHAPE_BEFORE 40
#define SNAP_CRITICAL_ERROR_ANSWER 46
#define SNAP_VECTORS_BEFORE 50
#define SNAP_VECTORS_AFTER 1074
#define SNAP_HEADER_BYTES 2098
#define SNAP_SCREEN_ROWS 25
#define SNAP_MAX_COLUMNS 80
