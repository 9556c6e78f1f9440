// SNAP86.EXE's capture of the last text screen: a header, then 25 rows of cells, each
// a character byte and an attribute byte.
import { screenText } from "./cp437.js";

export const capture = { columnsOffset: 12, headerBytes: 2098, rows: 25 };
const whiteOnBlue = 0x1f;
// The closing screen's last text, the title line, stands on this row (counted from 1).
const titleRow = 18;

function columnsOf(bytes) {
  return bytes[capture.columnsOffset] | (bytes[capture.columnsOffset + 1] << 8);
}

function cell(bytes, columns, row, column) {
  const at = capture.headerBytes + (row * columns + column) * 2;
  return { character: bytes[at], attribute: bytes[at + 1] };
}

// The screen as 25 lines of text, as the adapter shows the bytes.
export function captureText(bytes) {
  const columns = columnsOf(bytes);
  const lines = [];
  for (let row = 0; row < capture.rows; ++row) {
    const chars = [];
    for (let column = 0; column < columns; ++column) chars.push(cell(bytes, columns, row, column).character);
    lines.push(screenText(chars));
  }
  return lines.join("\n");
}

// How the run ended, read off its last screen: "closing" when the whole closing
// screen stands (white on blue to its title line), "error" when the program wrote
// a run-time error, "interrupted" when the user pressed Ctrl+Break and the closing
// screen is not there, and "other" for any other screen (the program's start-up
// checks, or an after-command that left a screen of its own).
export function endingOf(bytes, breakPressed) {
  const columns = columnsOf(bytes);
  if (bytes.length < capture.headerBytes + capture.rows * columns * 2 || columns === 0) return "other";
  let allBlue = true;
  for (let row = 0; row < capture.rows && allBlue; ++row) {
    for (let column = 0; column < columns; ++column) {
      if (cell(bytes, columns, row, column).attribute !== whiteOnBlue) {
        allBlue = false;
        break;
      }
    }
  }
  const lines = captureText(bytes).split("\n");
  if (allBlue && lines[titleRow - 1].trim() !== "") return "closing";
  if (lines.some((line) => /^Error \d+( at pgm-ctr: |\s*$)/.test(line))) return "error";
  return breakPressed ? "interrupted" : "other";
}
