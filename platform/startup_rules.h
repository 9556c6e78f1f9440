// What the program needs before it starts, and what it says when it does not get
// it. Read by the compiled core and, through the C preprocessor, by the 8086-safe
// entry of RERADIZ.EXE, so both refuse a machine on the same terms and with the
// same words. Preprocessor definitions only: the assembler reads this file too.
#pragma once

// DOS 1 lacks the handle-based file requests the program reads its files with.
#define RERADIZ_LOWEST_DOS_MAJOR 2

// The lowest processor, by its number. RERADIZ.EXE is assembled for it (.arch i286
// in every assembly file, the translated C++ included), and its start-up test in
// platform/dos/startup.S tells this processor from the ones before it.
#define RERADIZ_PROCESSOR_FLOOR 286

// The three refusals, in the order the checks run: DOS version, memory, processor.
// Each message is "$"-terminated for DOS string output and has no line end.
// STARTUP_MESSAGE(name, text) is defined by the reader.
#define RERADIZ_STARTUP_MESSAGES(STARTUP_MESSAGE)   \
    STARTUP_MESSAGE(OldDos, "Requires DOS 2/3.XX$") \
    STARTUP_MESSAGE(TooBig, "Program too big$")     \
    STARTUP_MESSAGE(OldProcessor, "No 80286/80386$")
