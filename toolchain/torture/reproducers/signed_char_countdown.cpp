// A signed char counted down to below zero: once translated as a 16-bit test of a
// register without byte halves, whose sign is never set, so that the loop never
// ended (found by csmith seed 3192, reduced with cvise).
#include "csmith.h"

int32_t g_3;
int8_t g_285 = 2;
int16_t g_1180[1][1];
uint16_t g_1383;

int main(int, char*[]) {
    platform_main_begin();
    crc32_gentab();
    for (; g_285 >= 0; g_285 -= 1) {
        for (; g_3; g_3 += 1) {
            for (;; g_1383 += 1) {
                if (g_1180[0][g_1383])
                    break;
            }
        }
    }
    transparent_crc(g_285, "g_285", 0);
    transparent_crc(g_1383, "g_1383", 0);
    platform_main_end(crc32_context ^ 0xFFFFFFFFUL, 0);
    return 0;
}
