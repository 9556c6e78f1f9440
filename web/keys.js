// The keys of the user's keyboard as the emulator's key codes. The emulator takes
// the codes of the key, not of the character, so the table goes by the key's place
// on the keyboard (KeyboardEvent.code): the PC gets its scan code and its own BIOS
// makes the character, as with a US keyboard.

export const keyLeftCtrl = 341;
export const keyScrollLock = 281;
export const keyPause = 284;

const named = {
  Space: 32, Quote: 39, Comma: 44, Minus: 45, Period: 46, Slash: 47, Semicolon: 59, Equal: 61,
  BracketLeft: 91, Backslash: 92, BracketRight: 93, Backquote: 96, IntlBackslash: 92,
  Enter: 257, Backspace: 259, Insert: 260, Delete: 261, ArrowRight: 262,
  ArrowLeft: 263, ArrowDown: 264, ArrowUp: 265, PageUp: 266, PageDown: 267, Home: 268, End: 269,
  CapsLock: 280, ScrollLock: keyScrollLock, NumLock: 282, PrintScreen: 283, Pause: keyPause,
  NumpadDecimal: 330, NumpadDivide: 331, NumpadMultiply: 332, NumpadSubtract: 333, NumpadAdd: 334,
  NumpadEnter: 335, NumpadEqual: 336, ShiftLeft: 340, ControlLeft: keyLeftCtrl, AltLeft: 342,
  ShiftRight: 344, ControlRight: 345, AltRight: 346,
};

// The emulator's code for a key, or undefined for a key the PC does not have or the
// page keeps: Escape stops the run, and Tab moves the focus off the screen, as
// everywhere on the page.
export function emulatorKey(code) {
  if (code in named) return named[code];
  let match = /^Key([A-Z])$/.exec(code);
  if (match) return match[1].charCodeAt(0);
  match = /^Digit([0-9])$/.exec(code);
  if (match) return match[1].charCodeAt(0);
  match = /^Numpad([0-9])$/.exec(code);
  if (match) return 320 + Number(match[1]);
  match = /^F([1-9]|1[0-2])$/.exec(code);
  if (match) return 289 + Number(match[1]);
  return undefined;
}

// Ctrl with Break or Scroll Lock is the PC's Ctrl+Break.
export function isCtrlBreak(code, ctrlHeld) {
  return ctrlHeld && (code === "Pause" || code === "ScrollLock");
}
