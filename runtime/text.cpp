/*
 * Compares the shared bytes first and the lengths last, so "AB" and "ABC" differ despite matching
 * bytes.
 */
#include "runtime/text.h"

namespace reradiz {

bool textEquals(ConstText left, ConstText right) {
    uint16_t shorter = left.length < right.length ? left.length : right.length;
    for (uint16_t i = 0; i < shorter; ++i) {
        if (left.bytes[i] != right.bytes[i]) {
            return false;
        }
    }
    return left.length == right.length;
}

}  // namespace reradiz
