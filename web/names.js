// What the page accepts as a file name, a start directory and a date. Each check
// gives null, or a sentence for the user that says what is wrong and where.
import { byteOfCharacter } from "./cp437.js";

// Besides letters and digits, DOS takes these in a name, and every byte above 127.
const punctuation = "!#$%&'()-@^_`{}~";
// Names DOS opens as devices, whatever the extension: TYPE CON.TXT would wait for
// the keyboard.
const devices = new Set(["AUX", "CLOCK$", "COM1", "COM2", "COM3", "COM4", "CON", "LPT1", "LPT2",
                         "LPT3", "NUL", "PRN"]);

function takesCharacter(ch) {
  if (/^[A-Za-z0-9]$/.test(ch) || punctuation.includes(ch)) return true;
  const byte = byteOfCharacter(ch);
  return byte !== undefined && byte >= 0x80;
}

// Why one component of a path (NOTES.TXT, WORK) is not an 8.3 name DOS can have, or
// null. at is where the component begins in the text the user wrote, counted from 1.
function componentProblem(component, at) {
  if (component === "") return `an empty name at character ${at} (two backslashes in a row, or one at the end)`;
  const chars = [...component];
  for (let i = 0; i < chars.length; ++i) {
    const ch = chars[i];
    if (ch === ".") continue;
    if (!takesCharacter(ch)) {
      const why = byteOfCharacter(ch) === undefined ? "code page 437 has no such character"
                                                    : "DOS takes no such character in a name";
      return `"${ch}" at character ${at + i}: ${why}`;
    }
  }
  const dot = chars.indexOf(".");
  const base = dot < 0 ? chars : chars.slice(0, dot);
  const extension = dot < 0 ? [] : chars.slice(dot + 1);
  if (extension.includes(".")) return `a second dot at character ${at + dot + 1 + extension.indexOf(".")}`;
  if (base.length === 0) return `nothing before the dot at character ${at + dot}`;
  if (base.length > 8) return `"${base.join("")}" has ${base.length} characters; a DOS name has at most 8 before the dot`;
  if (dot >= 0 && extension.length === 0) return `nothing after the dot at character ${at + dot}`;
  if (extension.length > 3) {
    return `"${extension.join("")}" has ${extension.length} characters; a DOS name has at most 3 after the dot`;
  }
  if (devices.has(dosUpper(base.join("")))) return `${dosUpper(base.join(""))} is a device to DOS, not a file`;
  return null;
}

// Capitals as DOS makes them in names: a to z only.
export function dosUpper(text) {
  return text.replace(/[a-z]+/g, (letters) => letters.toUpperCase());
}

// NOTES.TXT, \DOCS\NOTES.TXT, C:\DOCS\NOTES.TXT or DOCS\NOTES.TXT: each component 8.3.
export function checkFileName(name) {
  const drive = /^[Cc]:/.test(name) ? 2 : 0;
  const root = name[drive] === "\\" ? 1 : 0;
  const path = name.slice(drive + root);
  if (path === "") return `The reminder file's name is empty: give one such as NOTES.TXT.`;
  let at = drive + root + 1;
  for (const component of path.split("\\")) {
    const problem = componentProblem(component, at);
    if (problem) return `The reminder file's name is not an 8.3 name DOS can have: ${problem}.`;
    at += [...component].length + 1;
  }
  return null;
}

// \ or \WORK or \WORK\DAILY: the form reradiz-check and the shell's CD take, at most
// 64 characters, as DOS keeps the current directory.
export function checkDirectory(dir) {
  const problem = (() => {
    if (!dir.startsWith("\\")) return "it begins at the root, with a backslash: \\ or \\WORK";
    if (dir === "\\") return null;
    if ([...dir].length > 64) return `it has ${[...dir].length} characters; DOS keeps at most 64`;
    let at = 2;
    for (const component of dir.slice(1).split("\\")) {
      const wrong = componentProblem(component, at);
      if (wrong) return wrong;
      at += [...component].length + 1;
    }
    return null;
  })();
  return problem ? `The start directory is not one DOS can have: ${problem}.` : null;
}

// YYYY-MM-DD, a day that exists, in the years a PC's DOS date covers. The sentences
// name no whole value, so that one stays the same while the user types on.
export function checkDate(date) {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  if (!match) return "The DOS date is not a date: write YYYY-MM-DD, such as 1991-03-15.";
  const [year, month, day] = match.slice(1).map(Number);
  if (year < 1980 || year > 2099) return `The DOS date is in ${year}: DOS dates run from 1980 to 2099.`;
  const days = new Date(Date.UTC(year, month, 0)).getUTCDate();
  if (month < 1 || month > 12 || day < 1 || day > days) {
    return "The DOS date is not a day of the calendar.";
  }
  return null;
}

// The start directory as the components of a path below the root of drive C:, in capitals.
export function directoryParts(dir) {
  return dosUpper(dir).split("\\").filter(Boolean);
}

// Where a file goes on drive C:, as a path below its root with "/" between the components:
// a name with a path from the root goes where the path says, any other name into the
// start directory. Names are stored as DOS writes them, in capitals.
export function placeFile(dir, name) {
  const path = name.replace(/^[Cc]:/, "");
  const components = dosUpper(path).split("\\").filter(Boolean);
  const base = path.startsWith("\\") ? [] : directoryParts(dir);
  return [...base, ...components].join("/");
}
