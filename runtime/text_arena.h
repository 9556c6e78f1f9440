// The program's only dynamic memory: a bounded stack of texts in the part of the
// program's segment behind its image. A request it cannot meet is run-time error 7,
// a text past 32750 bytes is error 15.
#pragma once

#include <stdint.h>

#include "runtime/text.h"

namespace reradiz {

void openArena(uint8_t* base, uint16_t capacityBytes);
// After a command the block may have come back smaller: never below what is in use.
void limitArena(uint16_t capacityBytes);
uint16_t arenaBytesInUse();

Text allocateText(uint16_t length);
// A text whose bytes arrive one at a time. Only one may be growing at once, and
// nothing else may be allocated until it is finished.
Text beginText();
void appendByte(Text& text, uint8_t byte);
void finishText(Text& text);
// Gives back the bytes beyond `length` of the most recently finished text.
void shortenLastText(Text& text, uint16_t length);
void releaseText(Text text);

Text joinTexts(ConstText left, ConstText right);

}  // namespace reradiz
