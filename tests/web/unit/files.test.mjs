// The files in the text boxes and back, WEBRUN.BAT, the keys, the last screen, and
// wasm from hosts that send it under any type.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";

import { batchText, batchWord, programReturned, programStarts } from "../../../web/batch.js";
import { encodeCp437 } from "../../../web/cp437.js";
import { editorOf, lineEndOf, textBytes, valuesOf, valuesText } from "../../../web/edit.js";
import { emulatorKey, isCtrlBreak } from "../../../web/keys.js";
import { compileWasm } from "../../../web/load.js";
import { captureText, endingOf } from "../../../web/screen.js";

const golden = path.join(import.meta.dirname, "..", "..", "golden");
const bytes = (text) => Uint8Array.from(Buffer.from(text, "latin1"));

test("a file goes into a text box and comes back byte for byte", () => {
  const every = Uint8Array.from({ length: 256 }, (_, i) => i);
  const table = [
    ["5\r\n03-15-1991\r\nY\r\nECHO\r\nNOTES.TXT\r\n", "crlf", true],
    ["5\n03-15-1991\nY\nECHO\nNOTES.TXT\n", "lf", true],
    ["no line end at all", "crlf", true],
    ["", "crlf", true],
    ["last line open\r\nyes", "crlf", true],
    ["Ctrl+Z \x1a, tab \t, NUL \x00 and \xff", "crlf", true],
    ["a CR alone\rhere\r\n", "crlf", false],
    ["both\r\nkinds\n", "crlf", false],
    ["lf first\nthen\r\n", "crlf", false],
    ["CR at the end\r", "crlf", false],
  ];
  for (const [text, lineEnd, exact] of table) {
    const file = bytes(text);
    const editor = editorOf(file);
    assert.equal(editor.lineEnd, lineEnd, JSON.stringify(text));
    assert.equal(editor.exact, exact, JSON.stringify(text));
    if (exact) assert.deepEqual(textBytes(editor.text, editor.lineEnd).bytes, file, JSON.stringify(text));
  }
  // Every byte but CR and LF comes back through the text box.
  const noBreaks = every.filter((b) => b !== 0x0d && b !== 0x0a);
  const editor = editorOf(noBreaks);
  assert.equal(editor.exact, true);
  assert.deepEqual(textBytes(editor.text, "crlf").bytes, noBreaks);
  assert.equal(lineEndOf(bytes("a\nb\r\n")), "crlf");
});

test("a character code page 437 lacks is named with its line and column", () => {
  assert.deepEqual(textBytes("first\nsecond €\n", "crlf"), { bad: "€", line: 2, column: 8 });
  assert.deepEqual(textBytes("€", "lf"), { bad: "€", line: 1, column: 1 });
  assert.deepEqual(textBytes("é ½ ░ ☺", "lf").bytes, Uint8Array.of(0x82, 32, 0xab, 32, 0xb0, 32, 1));
});

test("the five values of a control file, and the files that are not five values", () => {
  const five = ["5", "03-15-1991", "Y", "ECHO Done, \"quoted\"", "\\NOTES.TXT"];
  assert.deepEqual(valuesOf(bytes(five.map((v) => v + "\r\n").join(""))), { values: five, lineEnd: "crlf" });
  assert.deepEqual(valuesOf(bytes(five.map((v) => v + "\n").join(""))), { values: five, lineEnd: "lf" });
  for (const text of ["5\r\n03-15-1991\r\nY\r\nECHO\r\n", "5\r\n03-15-1991\r\nY\r\nECHO\r\nN.TXT",
                      "5\r\n03-15-1991\r\nY\r\nECHO\r\nN.TXT\r\nmore\r\n", "5\r\n03-15-1991\nY\r\nE\r\nN\r\n"]) {
    assert.equal(valuesOf(bytes(text)), null, JSON.stringify(text));
  }
  assert.equal(valuesText(five), five.map((v) => v + "\n").join(""));
});

test("WEBRUN.BAT: the date and directory, each % doubled, and nothing else can get in", () => {
  const batch = batchText({ date: "1991-03-15", dir: "\\100%\\%PATH%" });
  const lines = batch.split("\r\n");
  assert.equal(lines[1], "date 03/15/1991");
  assert.equal(lines[4], "cd \\100%%\\%%PATH%%");
  assert.ok(lines.indexOf(`echo ${programStarts}>NUL`) < lines.indexOf("C:\\RERADIZ.EXE"));
  assert.ok(lines.indexOf("C:\\RERADIZ.EXE") < lines.findIndex((l) => l.includes(programReturned)));
  assert.ok(encodeCp437(batchText({ date: "2099-12-31", dir: "\\ÉTÉ" })).bytes, "the batch is CP437");
  assert.equal(batchWord("%%"), "%%%%");
  for (const dir of ["\\A B", "\\A>NUL", "\\A|DEL", "\\A\r\nDEL *.*", "WORK"]) {
    assert.throws(() => batchText({ date: "1991-03-15", dir }), /not one DOS can have/, JSON.stringify(dir));
  }
  assert.throws(() => batchText({ date: "1991-03-15&x", dir: "\\" }), /not a date/);
});

test("keys: the emulator's code for each key the PC has", () => {
  const table = [
    ["KeyA", 65], ["KeyZ", 90], ["Digit0", 48], ["Digit9", 57], ["Enter", 257], ["Space", 32],
    ["Backspace", 259], ["ControlLeft", 341], ["ShiftRight", 344], ["F1", 290], ["F12", 301],
    ["Numpad0", 320], ["NumpadEnter", 335], ["ScrollLock", 281], ["Pause", 284], ["ArrowUp", 265],
    ["Escape", undefined], ["Tab", undefined], ["MetaLeft", undefined], ["F13", undefined],
    ["KeyÉ", undefined],
  ];
  for (const [code, key] of table) assert.equal(emulatorKey(code), key, code);
  assert.equal(isCtrlBreak("Pause", true), true);
  assert.equal(isCtrlBreak("ScrollLock", true), true);
  assert.equal(isCtrlBreak("Pause", false), false);
  assert.equal(isCtrlBreak("KeyC", true), false);
});

// A capture in SNAP86.EXE's layout from a golden screen: its rows and attributes.
function captureOf(name, { blankFrom = 26 } = {}) {
  const lines = fs.readFileSync(path.join(golden, `${name}.screen`), "utf8").split("\n");
  const rows = lines.slice(1, 26).map((line) => line.slice(1, -1));
  const attributes = lines.slice(27, 52);
  const capture = new Uint8Array(2098 + 4000);
  capture[12] = 80;
  for (let row = 0; row < 25; ++row) {
    const chars = row + 1 >= blankFrom ? Uint8Array.from(" ".repeat(80), () => 32) : encodeCp437(rows[row]).bytes;
    for (let column = 0; column < 80; ++column) {
      capture[2098 + (row * 80 + column) * 2] = chars[column];
      capture[2098 + (row * 80 + column) * 2 + 1] = parseInt(attributes[row].slice(column * 2, column * 2 + 2), 16);
    }
  }
  return { capture, rows };
}

test("the last screen as text, and how the run ended", () => {
  const closing = captureOf("closing_mode3");
  assert.equal(captureText(closing.capture), closing.rows.join("\n"));
  const table = [
    ["the closing screen", closing.capture, false, "closing"],
    ["the closing screen after a Ctrl+Break the after-command took", closing.capture, true, "closing"],
    ["the closing screen cut short at its title", captureOf("closing_mode3", { blankFrom: 18 }).capture, true,
     "interrupted"],
    ["the empty blue screen of a Ctrl+Break at the first text", captureOf("closing_mode3", { blankFrom: 1 }).capture,
     true, "interrupted"],
    ["the reminder at the after-command, Ctrl+Break", captureOf("demo_after_command").capture, true, "interrupted"],
    ["the reminder at the after-command", captureOf("demo_after_command").capture, false, "other"],
    ["a run-time error", captureOf("error_no_control_file").capture, false, "error"],
    ["a capture cut short", closing.capture.subarray(0, 3000), false, "other"],
  ];
  for (const [what, capture, breakPressed, ending] of table) {
    assert.equal(endingOf(capture, breakPressed), ending, what);
  }
});

test("wasm compiles from a host that sends it as application/wasm, and from one that does not", async () => {
  // The smallest module: its magic number and version.
  const bytes = Uint8Array.of(0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00);
  for (const type of ["application/wasm", "application/octet-stream", "text/plain"]) {
    const module = await compileWasm(new Response(bytes, { headers: { "Content-Type": type } }));
    assert.ok(module instanceof WebAssembly.Module, type);
  }
  await assert.rejects(compileWasm(new Response(Uint8Array.of(1, 2, 3), { headers: { "Content-Type": "application/wasm" } })));
});
