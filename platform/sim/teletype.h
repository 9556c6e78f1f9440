// Console output as DOS writes it through the BIOS teletype service: at the active
// page's BIOS cursor, with CR, LF, backspace, tab and bell acting as controls.
#pragma once

#include <cstdint>

namespace sim::detail {

struct Pc;

// What one byte of teletype output costs in virtual time.
constexpr uint64_t teletypeByteClocks = 120;

void teletypeOut(Pc& pc, uint8_t byte);

}  // namespace sim::detail
