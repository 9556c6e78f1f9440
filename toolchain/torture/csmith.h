/* The runtime a generated test program includes, for a machine with a 16-bit int and
   no C library. Every safe_ operation is defined for every operand: where C would
   overflow, divide by zero or shift too far, it gives its first operand. The program
   ends by leaving its checksum in csmithChecksum and setting csmithDone, which the
   torture runner reads from memory on both machines. */
#ifndef TORTURE_CSMITH_H
#define TORTURE_CSMITH_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define CSMITH_EXTERN extern "C"
#else
#define CSMITH_EXTERN
#endif

/* The generated C++ writes NULL where a null pointer of any type is meant, also as
   the value of a comma expression, which only nullptr gives. */
#ifdef __cplusplus
#undef NULL
#define NULL nullptr
#endif

CSMITH_EXTERN void* memcpy(void* to, const void* from, size_t count);

CSMITH_EXTERN volatile unsigned long csmithChecksum;
CSMITH_EXTERN volatile unsigned int csmithDone;

static uint32_t crc32_tab[256];
static uint32_t crc32_context = 0xFFFFFFFFUL;

static void crc32_gentab(void) {
    for (uint16_t i = 0; i < 256; i++) {
        uint32_t crc = i;
        for (int j = 8; j > 0; j--)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320UL : crc >> 1;
        crc32_tab[i] = crc;
    }
}

static void crc32_byte(uint8_t b) {
    crc32_context = (crc32_context >> 8) ^ crc32_tab[(crc32_context ^ b) & 0xFF];
}

static void transparent_crc(uint32_t value, const char* name, int flag) {
    (void)name;
    (void)flag;
    for (int i = 0; i < 4; i++)
        crc32_byte((uint8_t)(value >> (8 * i)));
}

static void transparent_crc_bytes(char* bytes, int count, const char* name, int flag) {
    (void)name;
    (void)flag;
    for (int i = 0; i < count; i++)
        crc32_byte((uint8_t)bytes[i]);
}

static void platform_main_begin(void) {}

static void platform_main_end(uint32_t crc, int flag) {
    (void)flag;
    csmithChecksum = crc;
    csmithDone = 1;
}

/* The generated main prints only when asked to by its argument, which it never is. */
static int printf(const char* format, ...) {
    (void)format;
    return 0;
}

static int strcmp(const char* a, const char* b) {
    while (*a && *a == *b)
        a++, b++;
    return (unsigned char)*a - (unsigned char)*b;
}

/* Signed operations, for each width: the result where C defines it, else the first
   operand. The checks use only operations that cannot overflow themselves; BITS is the
   width of the type the operand is promoted to, which a shift must stay below. */
#define CSMITH_SIGNED(T, MIN, MAX, BITS)                                                       \
    static T safe_unary_minus_func_##T##_s(T a) {                                              \
        return a == MIN ? a : (T)-a;                                                           \
    }                                                                                          \
    static T safe_add_func_##T##_s_s(T a, T b) {                                               \
        return ((a > 0 && b > MAX - a) || (a < 0 && b < MIN - a)) ? a : (T)(a + b);            \
    }                                                                                          \
    static T safe_sub_func_##T##_s_s(T a, T b) {                                               \
        return ((b < 0 && a > MAX + b) || (b > 0 && a < MIN + b)) ? a : (T)(a - b);            \
    }                                                                                          \
    static T safe_mul_func_##T##_s_s(T a, T b) {                                               \
        if (a == 0 || b == 0)                                                                  \
            return 0;                                                                          \
        if (a > 0 ? (b > 0 ? a > MAX / b : b < MIN / a) : (b > 0 ? a < MIN / b : b < MAX / a)) \
            return a;                                                                          \
        return (T)(a * b);                                                                     \
    }                                                                                          \
    static T safe_div_func_##T##_s_s(T a, T b) {                                               \
        return (b == 0 || (a == MIN && b == -1)) ? a : (T)(a / b);                             \
    }                                                                                          \
    static T safe_mod_func_##T##_s_s(T a, T b) {                                               \
        return (b == 0 || (a == MIN && b == -1)) ? a : (T)(a % b);                             \
    }                                                                                          \
    static T safe_lshift_func_##T##_s_s(T a, int b) {                                          \
        return (a < 0 || b < 0 || b >= BITS || a > (T)(MAX >> b)) ? a : (T)(a << b);           \
    }                                                                                          \
    static T safe_lshift_func_##T##_s_u(T a, unsigned int b) {                                 \
        return (a < 0 || b >= BITS || a > (T)(MAX >> b)) ? a : (T)(a << b);                    \
    }                                                                                          \
    static T safe_rshift_func_##T##_s_s(T a, int b) {                                          \
        return (a < 0 || b < 0 || b >= BITS) ? a : (T)(a >> b);                                \
    }                                                                                          \
    static T safe_rshift_func_##T##_s_u(T a, unsigned int b) {                                 \
        return (a < 0 || b >= BITS) ? a : (T)(a >> b);                                         \
    }

/* Unsigned operations wrap; they are done in a type at least as wide as int, so that
   no promotion to a signed int can overflow. */
#define CSMITH_UNSIGNED(T, W, BITS)                            \
    static T safe_unary_minus_func_##T##_u(T a) {              \
        return (T)(0u - (W)a);                                 \
    }                                                          \
    static T safe_add_func_##T##_u_u(T a, T b) {               \
        return (T)((W)a + (W)b);                               \
    }                                                          \
    static T safe_sub_func_##T##_u_u(T a, T b) {               \
        return (T)((W)a - (W)b);                               \
    }                                                          \
    static T safe_mul_func_##T##_u_u(T a, T b) {               \
        return (T)((W)a * (W)b);                               \
    }                                                          \
    static T safe_div_func_##T##_u_u(T a, T b) {               \
        return b == 0 ? a : (T)(a / b);                        \
    }                                                          \
    static T safe_mod_func_##T##_u_u(T a, T b) {               \
        return b == 0 ? a : (T)(a % b);                        \
    }                                                          \
    static T safe_lshift_func_##T##_u_s(T a, int b) {          \
        return (b < 0 || b >= BITS) ? a : (T)((W)a << b);      \
    }                                                          \
    static T safe_lshift_func_##T##_u_u(T a, unsigned int b) { \
        return b >= BITS ? a : (T)((W)a << b);                 \
    }                                                          \
    static T safe_rshift_func_##T##_u_s(T a, int b) {          \
        return (b < 0 || b >= BITS) ? a : (T)((W)a >> b);      \
    }                                                          \
    static T safe_rshift_func_##T##_u_u(T a, unsigned int b) { \
        return b >= BITS ? a : (T)((W)a >> b);                 \
    }

CSMITH_SIGNED(int8_t, INT8_MIN, INT8_MAX, 16)
CSMITH_SIGNED(int16_t, INT16_MIN, INT16_MAX, 16)
CSMITH_SIGNED(int32_t, INT32_MIN, INT32_MAX, 32)
CSMITH_UNSIGNED(uint8_t, unsigned int, 16)
CSMITH_UNSIGNED(uint16_t, unsigned int, 16)
CSMITH_UNSIGNED(uint32_t, uint32_t, 32)

#endif
