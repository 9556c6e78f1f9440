/* The routines the compiler calls for the MSP430 reference of a torture run, as
   plain C that uses nothing but additions, shifts by one and compares, so that no
   call of a routine comes out of them. They answer as C does: quotients rounded
   toward zero, remainders with the dividend's sign. Division by zero gives all ones
   and the dividend, as the x86 runtime's does. */
#include <stdint.h>

typedef uint16_t u16;
typedef uint32_t u32;
typedef int16_t s16;
typedef int32_t s32;

u16 __mspabi_mpyi(u16 a, u16 b) {
  u16 r = 0;
  while (b) {
    if (b & 1) r += a;
    a <<= 1;
    b >>= 1;
  }
  return r;
}

u32 __mspabi_mpyl(u32 a, u32 b) {
  u32 r = 0;
  while (b) {
    if (b & 1) r += a;
    a <<= 1;
    b >>= 1;
  }
  return r;
}

static u32 divideU32(u32 a, u32 b, u32* remainder) {
  u32 q = 0, r = 0;
  for (int i = 0; i < 32; i++) {
    r = (r << 1) | (a >> 31);
    a <<= 1;
    q <<= 1;
    if (r >= b) {
      r -= b;
      q |= 1;
    }
  }
  *remainder = r;
  return q;
}

static u16 divideU16(u16 a, u16 b, u16* remainder) {
  u16 q = 0, r = 0;
  for (int i = 0; i < 16; i++) {
    r = (u16)((r << 1) | (a >> 15));
    a <<= 1;
    q <<= 1;
    if (r >= b) {
      r -= b;
      q |= 1;
    }
  }
  *remainder = r;
  return q;
}

u16 __mspabi_divu(u16 a, u16 b) {
  u16 r;
  return divideU16(a, b, &r);
}

u16 __mspabi_remu(u16 a, u16 b) {
  u16 r;
  divideU16(a, b, &r);
  return r;
}

s16 __mspabi_divi(s16 a, s16 b) {
  u16 r;
  u16 q = divideU16(a < 0 ? (u16)-(u16)a : (u16)a, b < 0 ? (u16)-(u16)b : (u16)b, &r);
  if (b == 0) return (s16)q;
  return (a < 0) != (b < 0) ? (s16)-(u16)q : (s16)q;
}

s16 __mspabi_remi(s16 a, s16 b) {
  u16 r;
  if (b == 0) return a;
  divideU16(a < 0 ? (u16)-(u16)a : (u16)a, b < 0 ? (u16)-(u16)b : (u16)b, &r);
  return a < 0 ? (s16)-(u16)r : (s16)r;
}

u32 __mspabi_divul(u32 a, u32 b) {
  u32 r;
  return divideU32(a, b, &r);
}

u32 __mspabi_remul(u32 a, u32 b) {
  u32 r;
  divideU32(a, b, &r);
  return r;
}

s32 __mspabi_divli(s32 a, s32 b) {
  u32 r;
  u32 q = divideU32(a < 0 ? -(u32)a : (u32)a, b < 0 ? -(u32)b : (u32)b, &r);
  return (a < 0) != (b < 0) ? (s32)-q : (s32)q;
}

s32 __mspabi_remli(s32 a, s32 b) {
  u32 r;
  if (b == 0) return a;
  divideU32(a < 0 ? -(u32)a : (u32)a, b < 0 ? -(u32)b : (u32)b, &r);
  return a < 0 ? (s32)-r : (s32)r;
}

/* Shifts by a count in a register, one place at a time. The x86 runtime, like the
   80286, counts modulo 32 for 16-bit shifts (a count of 16 to 31 gives 0, or the
   sign), and exactly for 32-bit ones; C defines only counts below the width. */
u16 __mspabi_slli(u16 a, s16 n) {
  for (n &= 31; n > 0; n--) a <<= 1;
  return a;
}

u16 __mspabi_srli(u16 a, s16 n) {
  for (n &= 31; n > 0; n--) a >>= 1;
  return a;
}

s16 __mspabi_srai(s16 a, s16 n) {
  for (n &= 31; n > 0; n--) a = (s16)((a >> 1) | (a & (s16)0x8000));
  return a;
}

u32 __mspabi_slll(u32 a, s16 n) {
  for (; n > 0; n--) a <<= 1;
  return a;
}

u32 __mspabi_srll(u32 a, s16 n) {
  for (; n > 0; n--) a >>= 1;
  return a;
}

s32 __mspabi_sral(s32 a, s16 n) {
  for (; n > 0; n--) a = (a >> 1) | (a & (s32)0x80000000UL);
  return a;
}

void* memcpy(void* to, const void* from, unsigned int count) {
  char* t = to;
  const char* f = from;
  while (count--) *t++ = *f++;
  return to;
}

void* memmove(void* to, const void* from, unsigned int count) {
  char* t = to;
  const char* f = from;
  if (t <= f) {
    while (count--) *t++ = *f++;
  } else {
    t += count;
    f += count;
    while (count--) *--t = *--f;
  }
  return to;
}

void* memset(void* to, int byte, unsigned int count) {
  char* t = to;
  while (count--) *t++ = (char)byte;
  return to;
}
