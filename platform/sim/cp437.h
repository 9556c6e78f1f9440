// Code page 437, the PC's text-mode character set, as Unicode (UTF-8).
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// The glyph the adapter shows for a character byte; byte 0 shows as a blank.
const char* cp437Glyph(uint8_t byte);
std::string cp437ToUtf8(const std::string& bytes);

}  // namespace sim
