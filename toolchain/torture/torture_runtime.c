/* What a torture program may call beside the runtime routines: exit and abort,
   which record how the program ended and stop the machine. Compiled with the
   program for both machines; the start code of each (reference_start.s,
   start86.S) records main's own return. */
volatile unsigned int tortureExit;     /* 100h + the code of exit, or AB00h: abort */
volatile unsigned int tortureResult;   /* what main returned */
volatile unsigned int tortureReturned; /* 1 when main returned */

extern void tortureStop(void) __attribute__((noreturn));

void exit(int code) {
  tortureExit = 0x100u | ((unsigned int)code & 0xFFu);
  tortureStop();
}

void abort(void) {
  tortureExit = 0xAB00u;
  tortureStop();
}

/* Where a generated test program (csmith.h) leaves its checksum. */
volatile unsigned long csmithChecksum;
volatile unsigned int csmithDone;
