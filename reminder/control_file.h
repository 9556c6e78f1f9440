// RERADIZ.CTL: opened once, read strictly forward through one 128-byte buffer,
// never written.
#pragma once

#include <stdint.h>

#include "runtime/text.h"

namespace reradiz {

void resetControlFile();
void openControlFile();
int16_t readNumber();
Text readText();
void closeControlFile();
// At the program's end: closes the file if it is still open, ignoring a failure.
void closeOpenFiles();

}  // namespace reradiz
