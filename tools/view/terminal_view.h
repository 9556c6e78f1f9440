// The screen for a terminal: the rows as text, or in colour with SGR sequences.
// Code page 437 is shown as Unicode (UTF-8).
#pragma once

#include <string>

#include "tools/view/screen.h"

namespace view {

enum class OutputFormat : uint8_t { Raw, Text, Ansi };

// "raw", "text" or "ansi"; false for anything else.
bool parseOutputFormat(const std::string& name, OutputFormat& format);

// The format when none is asked for: colour for a person at a terminal, and the
// machine-readable snapshot for a pipe or a file, which scripts read.
OutputFormat defaultOutputFormat(int fileDescriptor);

// The 25 rows, each with its blanks at the end taken off.
std::string screenText(const Screen& screen);

// The 25 rows in the VGA palette's own colours (24-bit SGR), every row ended by a
// reset, so the terminal's colours are back after each line.
std::string screenAnsi(const Screen& screen);

// "cursor ROW COL" (1-based) with the shape's state, as one line.
std::string cursorLine(const Screen& screen);

}  // namespace view
