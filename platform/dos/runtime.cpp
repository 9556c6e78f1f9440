// The memory routines g++ emits calls to on its own, even in freestanding code:
// with no C library linked, they are ours. The copies and the fill are string
// instructions rather than loops, which the compiler could turn back into calls to
// themselves; memcmp is a plain loop, which the compiler does not turn into a call.
// DS = ES = our segment throughout, and the direction flag is clear.
#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* to, const void* from, size_t byteCount) {
    void* out = to;
    asm volatile("rep movsb" : "+D"(out), "+S"(from), "+c"(byteCount) : : "memory");
    return to;
}

void* memmove(void* to, const void* from, size_t byteCount) {
    if (to <= from || static_cast<const uint8_t*>(from) + byteCount <= to) {
        return memcpy(to, from, byteCount);
    }
    // Overlapping with the target above: copy from the top down.
    void* out = static_cast<uint8_t*>(to) + byteCount - 1;
    const void* in = static_cast<const uint8_t*>(from) + byteCount - 1;
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(out), "+S"(in), "+c"(byteCount) : : "memory");
    return to;
}

void* memset(void* to, int value, size_t byteCount) {
    void* out = to;
    asm volatile("rep stosb" : "+D"(out), "+c"(byteCount) : "a"(value) : "memory");
    return to;
}

int memcmp(const void* left, const void* right, size_t byteCount) {
    const uint8_t* a = static_cast<const uint8_t*>(left);
    const uint8_t* b = static_cast<const uint8_t*>(right);
    for (; byteCount != 0; --byteCount, ++a, ++b) {
        if (*a != *b)
            return *a < *b ? -1 : 1;
    }
    return 0;
}

}  // extern "C"
