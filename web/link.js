// Links that carry the two files, the start directory and the date.
//
// A link made today puts everything after the "#", which the browser never sends to
// the host, so no host refuses a long one: date, dir and name as text, and the two
// files in one "files" value, deflated and in base64url. Links of the older form
// carry the same values in the query, with ctl and text as plain base64url; they
// still open.
import { checkDate, checkDirectory, checkFileName } from "./names.js";

// Longer links open in browsers, but mail and chat programs cut or refuse them.
export const linkLimit = 16384;
// More than the two files of any reminder; a link that inflates past it is refused.
const filesLimitBytes = 4 * 1024 * 1024;
const filesFormat = 1;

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

// {bytes}, or {problem} saying where the text stops being base64url (padding is let
// through).
export function decodeBase64Url(text) {
  const body = text.replace(/=+$/, "");
  const bytes = new Uint8Array(Math.floor((body.length * 6) / 8));
  let bits = 0;
  let count = 0;
  let at = 0;
  for (let i = 0; i < body.length; ++i) {
    const value = alphabet.indexOf(body[i]);
    if (value < 0) return { problem: `"${body[i]}" at character ${i + 1} is not base64url` };
    bits = ((bits << 6) | value) & 0xffffff;
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes[at++] = (bits >> count) & 0xff;
    }
  }
  if (body.length % 4 === 1) return { problem: "it ends one character after a whole byte: it is cut short" };
  return { bytes };
}

async function throughStream(bytes, stream) {
  const output = new Blob([bytes]).stream().pipeThrough(stream);
  const chunks = [];
  let total = 0;
  for await (const chunk of output) {
    total += chunk.length;
    if (total > filesLimitBytes) throw new RangeError("too large");
    chunks.push(chunk);
  }
  const joined = new Uint8Array(total);
  let at = 0;
  for (const chunk of chunks) {
    joined.set(chunk, at);
    at += chunk.length;
  }
  return joined;
}

// The two files as one run of bytes: a format byte, the control file's length as a
// little-endian base-128 number, the control file, the reminder file.
function packFiles(ctl, text) {
  const length = [];
  let n = ctl.length;
  do {
    length.push((n & 0x7f) | (n > 0x7f ? 0x80 : 0));
    n >>>= 7;
  } while (n > 0);
  const packed = new Uint8Array(1 + length.length + ctl.length + text.length);
  packed[0] = filesFormat;
  packed.set(length, 1);
  packed.set(ctl, 1 + length.length);
  packed.set(text, 1 + length.length + ctl.length);
  return packed;
}

function unpackFiles(packed) {
  if (packed[0] !== filesFormat) return null;
  let n = 0;
  let at = 1;
  for (let shift = 0; ; shift += 7) {
    if (at >= packed.length || shift > 28) return null;
    const byte = packed[at++];
    n += (byte & 0x7f) * 2 ** shift;
    if (!(byte & 0x80)) break;
  }
  if (at + n > packed.length) return null;
  return { ctl: packed.slice(at, at + n), text: packed.slice(at + n) };
}

// What follows the address in a link: "#date=...&dir=...&name=...&files=...".
export async function linkFragment({ date, dir, name, ctl, text }) {
  const files = await throughStream(packFiles(ctl, text), new CompressionStream("deflate-raw"));
  const values = [["date", date], ["dir", dir], ["name", name]];
  const fields = values.map(([key, value]) => `${key}=${encodeURIComponent(value)}`);
  fields.push(`files=${encodeBase64Url(files)}`);
  return "#" + fields.join("&");
}

// The percent-escapes of a value as text; {problem} names the first run of escaped
// bytes that is not UTF-8, and where it begins.
function decodeValue(raw) {
  const text = raw.replace(/\+/g, " ");
  let out = "";
  for (let i = 0; i < text.length;) {
    if (text[i] !== "%") {
      out += text[i++];
      continue;
    }
    // A run of escapes, fed to the decoder a byte at a time, so that the bytes of the
    // first character that is not UTF-8 can be named.
    const decoder = new TextDecoder("utf-8", { fatal: true });
    let sequenceStart = i;
    while (i < text.length && text[i] === "%") {
      const hex = text.slice(i + 1, i + 3);
      if (!/^[0-9A-Fa-f]{2}$/.test(hex)) {
        return { problem: `"${text.slice(i, i + 3)}" at character ${i + 1} is not a percent-escape` };
      }
      let decoded;
      try {
        decoded = decoder.decode(Uint8Array.of(parseInt(hex, 16)), { stream: true });
      } catch {
        return { problem: `${text.slice(sequenceStart, i + 3)} at character ${sequenceStart + 1} is not UTF-8 text` };
      }
      i += 3;
      out += decoded;
      if (decoded !== "") sequenceStart = i;
    }
    try {
      out += decoder.decode();
    } catch {
      return { problem: `${text.slice(sequenceStart, i)} at character ${sequenceStart + 1} is not UTF-8 text` };
    }
  }
  return { value: out };
}

// The key=value pairs of a query or fragment, the keys as written.
function parameters(fragment) {
  const found = new Map();
  for (const pair of fragment.split("&")) {
    if (pair === "") continue;
    const equals = pair.indexOf("=");
    const key = equals < 0 ? pair : pair.slice(0, equals);
    found.set(key, equals < 0 ? "" : pair.slice(equals + 1));
  }
  return found;
}

const textChecks = { date: checkDate, dir: checkDirectory, name: checkFileName };
const what = {
  date: "date", dir: "dir (the start directory)", name: "name (the reminder file's name)",
  ctl: "ctl (RERADIZ.CTL)", text: "text (the reminder file)", files: "files",
};
const linkKeys = ["date", "dir", "name", "ctl", "text", "files"];

// What a link gives: {given: false} when it carries none of the page's values;
// otherwise {given: true, values: {date?, dir?, name?, ctl?, text?}, run, problems}.
// A value with a problem is left out, and each problem says which value and where.
export async function readLink(hash, search) {
  const fromFragment = parameters(hash.replace(/^#/, ""));
  const fromQuery = parameters(search.replace(/^\?/, ""));
  const fields = linkKeys.some((key) => fromFragment.has(key)) ? fromFragment : fromQuery;
  const run = fields.get("run") === "1";
  if (!linkKeys.some((key) => fields.has(key))) return { given: false, values: {}, run, problems: [] };
  const values = {};
  const problems = [];
  const say = (key, problem) => problems.push(`The link's ${what[key]}: ${problem}.`);
  for (const key of ["date", "dir", "name"]) {
    if (!fields.has(key)) continue;
    const decoded = decodeValue(fields.get(key));
    if (decoded.problem) {
      say(key, decoded.problem);
      continue;
    }
    const problem = textChecks[key](decoded.value);
    if (problem) problems.push(`From the link: ${problem}`);
    else values[key] = decoded.value;
  }
  for (const key of ["ctl", "text"]) {
    if (!fields.has(key)) continue;
    const decoded = decodeBase64Url(fields.get(key));
    if (decoded.problem) say(key, decoded.problem);
    else values[key] = decoded.bytes;
  }
  if (fields.has("files")) {
    const decoded = decodeBase64Url(fields.get("files"));
    let files = null;
    if (decoded.problem) {
      say("files", decoded.problem);
    } else {
      try {
        files = unpackFiles(await throughStream(decoded.bytes, new DecompressionStream("deflate-raw")));
        if (!files) say("files", "it does not hold the two files as this page writes them");
      } catch (error) {
        say("files", error instanceof RangeError ? "it inflates to more than 4 MB"
                                                 : "it is not deflated data; the link was cut or changed");
      }
    }
    if (files) Object.assign(values, files);
  }
  return { given: true, values, run, problems };
}
