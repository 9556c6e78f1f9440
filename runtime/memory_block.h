// The program's one memory block, counted in paragraphs: the image at its start,
// the text arena behind it, and the block's shrinking around a command and growing
// back afterwards. Every conversion between the block's paragraphs and the arena's
// bytes is made here.
#pragma once

#include <stdint.h>

namespace reradiz {

// Grows the block as far as DOS allows: FFFFh paragraphs always fail and report
// the largest size, which is then asked for. Returns the size the block holds
// afterwards: `heldParagraphs`, what it held before, when DOS refuses that too.
uint16_t growMemoryBlock(uint16_t heldParagraphs);

// The text arena's capacity in a block of `blockParagraphs`: whatever of our one
// 64 KiB segment lies beyond the image.
uint16_t arenaCapacityFor(uint16_t blockParagraphs);

// Opens the text arena behind the image of a block of `blockParagraphs`.
void openArenaInBlock(uint16_t blockParagraphs);

// Shrinks the block to the image and the texts in use, so that DOS can load a
// command into the rest, and returns that size. A refusal is not judged here: it
// shows up as the load's own.
uint16_t shrinkBlockForCommand();

// After the command: grows the block back from `heldParagraphs`, the size
// shrinkBlockForCommand gave, and lets the arena use only what came back.
void growBlockAfterCommand(uint16_t heldParagraphs);

}  // namespace reradiz
