// What the page accepts as a file name, a directory and a date, and the base64url
// form in which links carry bytes. Each check gives null or a sentence for the user.

// DOS takes these in a name besides letters, digits and the bytes above 127.
const nameCharacter = /^[A-Za-z0-9!#$%&'()\-@^_`{}~\u0080-\uFFFF]$/;

function checkPart(part) {
  const dot = part.indexOf(".");
  const base = dot < 0 ? part : part.slice(0, dot);
  const extension = dot < 0 ? "" : part.slice(dot + 1);
  if (base.length < 1 || base.length > 8) return false;
  if (dot >= 0 && (extension.length < 1 || extension.length > 3)) return false;
  return [...base, ...extension].every((ch) => nameCharacter.test(ch));
}

// A name of one to eight characters with an extension of up to three, each folder
// of a path too: NOTES.TXT, \DOCS\NOTES.TXT, C:\DOCS\NOTES.TXT, DOCS\NOTES.TXT.
export function checkFileName(name) {
  const path = name.replace(/^[Cc]:/, "");
  const parts = path.replace(/^\\/, "").split("\\");
  if (name === "" || !parts.every(checkPart)) {
    return `"${name}" is not a DOS file name: 8.3, such as NOTES.TXT or \\DOCS\\NOTES.TXT.`;
  }
  return null;
}

// \ or \WORK or \WORK\DAILY: the form reradiz-check and the shell's CD take.
export function checkDirectory(dir) {
  const fits = dir === "\\" || (/^(\\[^\\]+)+$/.test(dir) && dir.slice(1).split("\\").every(checkPart));
  if (!fits || dir.length > 64) {
    return `"${dir}" is not a start directory: \\ or a path such as \\WORK, each name 8.3.`;
  }
  return null;
}

// YYYY-MM-DD, a day that exists, in the years a PC's DOS date covers.
export function checkDate(date) {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date);
  if (!match) return `"${date}" is not a date: YYYY-MM-DD, such as 1991-03-15.`;
  const [year, month, day] = match.slice(1).map(Number);
  if (year < 1980 || year > 2099) return `${date}: DOS dates run from 1980 to 2099.`;
  const days = new Date(Date.UTC(year, month, 0)).getUTCDate();
  if (month < 1 || month > 12 || day < 1 || day > days) return `${date} is not a day of the calendar.`;
  return null;
}

// Where a file goes on drive C:, as a path below its root with "/" between the parts:
// a name with a path from the root goes where the path says, any other name into the
// start directory. Names are stored in capitals, as DOS writes them.
export function placeFile(startDirPath, name) {
  const path = name.replace(/^[Cc]:/, "");
  const parts = path.replace(/^\\/, "").split("\\").map((part) => part.toUpperCase());
  const base = path.startsWith("\\") || !startDirPath ? [] : startDirPath.split("/");
  return [...base, ...parts].join("/");
}

const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

export function encodeBase64Url(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 3) {
    const n = (bytes[i] << 16) | ((bytes[i + 1] ?? 0) << 8) | (bytes[i + 2] ?? 0);
    const count = Math.min(3, bytes.length - i) + 1;
    for (let k = 0; k < count; ++k) text += alphabet[(n >> (18 - 6 * k)) & 63];
  }
  return text;
}

// The bytes, or null when the text is not base64url (padding is let through).
export function decodeBase64Url(text) {
  const body = text.replace(/=+$/, "");
  if (body.length % 4 === 1) return null;
  const bytes = [];
  let bits = 0;
  let count = 0;
  for (const ch of body) {
    const value = alphabet.indexOf(ch);
    if (value < 0) return null;
    bits = ((bits << 6) | value) & 0xffffff;
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push((bits >> count) & 0xff);
    }
  }
  return Uint8Array.from(bytes);
}
