/* The little of the C library a torture program may use: exit and abort. */
#ifndef TORTURE_STDLIB_H
#define TORTURE_STDLIB_H
#include <stddef.h>
void exit(int code) __attribute__((noreturn));
void abort(void) __attribute__((noreturn));
#endif
