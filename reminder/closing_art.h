// The constant texts of the closing screen. Leading and trailing blanks are part of
// each line: the screen shows them exactly as stored.
#pragma once

#include "runtime/text.h"

namespace reradiz {

constexpr int closingBlockLines = 5;

extern const ConstText closingArtA[closingBlockLines];
extern const ConstText closingGap;
extern const ConstText closingArtB[closingBlockLines];
extern const ConstText closingPhone[closingBlockLines];
extern const ConstText titleLine;

}  // namespace reradiz
