/* The runtime's memory routines, which both machines provide. */
#ifndef TORTURE_STRING_H
#define TORTURE_STRING_H
#include <stddef.h>
void* memcpy(void* to, const void* from, size_t count);
void* memmove(void* to, const void* from, size_t count);
void* memset(void* to, int byte, size_t count);
#endif
