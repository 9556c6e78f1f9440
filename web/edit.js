// A file's bytes as text in a text box and back. A text box holds lines ended by LF
// alone and has no place for a CR of its own, so each file keeps a line end, CR LF or
// LF, that the bytes are written back with; a file that the text box cannot give back
// byte for byte (a CR alone, line ends of both kinds) is kept as it came until the
// user edits it.
import { decodeCp437, encodeCp437 } from "./cp437.js";

export const valueCount = 5;

// The line end a file's own lines have: CR LF unless LF alone is all it has.
export function lineEndOf(bytes) {
  let lf = false;
  for (let i = 0; i < bytes.length; ++i) {
    if (bytes[i] === 0x0a) {
      if (i > 0 && bytes[i - 1] === 0x0d) return "crlf";
      lf = true;
    }
  }
  return lf ? "lf" : "crlf";
}

// The bytes of a text box's text with the given line end, or {bad, line, column}
// for the first character code page 437 does not have.
export function textBytes(text, lineEnd) {
  const encoded = encodeCp437(lineEnd === "crlf" ? text.replace(/\n/g, "\r\n") : text);
  if (encoded.bad === undefined) return { bytes: encoded.bytes };
  const chars = [...text];
  const at = chars.indexOf(encoded.bad);
  const before = chars.slice(0, at);
  const line = before.filter((ch) => ch === "\n").length + 1;
  const column = at - before.lastIndexOf("\n");
  return { bad: encoded.bad, line, column };
}

function sameBytes(a, b) {
  return a.length === b.length && a.every((byte, i) => byte === b[i]);
}

// What a text box shows of a file: {text, lineEnd, exact}. When exact is false the
// text box cannot give these bytes back, and the bytes themselves are to be used.
export function editorOf(bytes) {
  const lineEnd = lineEndOf(bytes);
  let text = decodeCp437(bytes);
  if (lineEnd === "crlf") text = text.replace(/\r\n/g, "\n");
  const back = /\r/.test(text) ? null : textBytes(text, lineEnd).bytes;
  return { text, lineEnd, exact: back !== null && back !== undefined && sameBytes(back, bytes) };
}

// The five values of a control file that is five lines, each ended by the same line
// end, none holding a CR or LF of its own: {values, lineEnd}, or null.
export function valuesOf(bytes) {
  const editor = editorOf(bytes);
  if (!editor.exact) return null;
  const lines = editor.text.split("\n");
  if (lines.pop() !== "" || lines.length !== valueCount) return null;
  return { values: lines, lineEnd: editor.lineEnd };
}

// The text of a control file made of five values, each on a line of its own.
export function valuesText(values) {
  return values.map((value) => value + "\n").join("");
}
