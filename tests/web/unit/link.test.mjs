// Links: every byte and every size of the two files comes back, old query links still
// open, and each kind of bad link says which value is wrong and where.
import assert from "node:assert/strict";
import { test } from "node:test";

import { decodeBase64Url, encodeBase64Url, linkFragment, readLink } from "../../../web/link.js";

const every = Uint8Array.from({ length: 256 }, (_, i) => i);
const demo = { date: "1991-03-15", dir: "\\", name: "NOTES.TXT" };

// A generator of its own, so that a failure shows the same bytes again.
function bytesOf(length, seed) {
  const bytes = new Uint8Array(length);
  let x = seed;
  for (let i = 0; i < length; ++i) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    bytes[i] = x >>> 24;
  }
  return bytes;
}

test("base64url: every byte and every length back, the same text as Node's", () => {
  for (let length = 0; length <= 260; ++length) {
    const bytes = length <= 256 ? every.subarray(0, length) : bytesOf(length, length);
    const text = encodeBase64Url(bytes);
    assert.equal(text, Buffer.from(bytes).toString("base64url"));
    assert.deepEqual(decodeBase64Url(text).bytes, Uint8Array.from(bytes));
  }
});

test("base64url: where a text stops being base64url", () => {
  const cases = [
    ["not*base64", /"\*" at character 4/],
    ["abcde", /cut short/],
    ["ab+c", /"\+" at character 3/],
  ];
  for (const [text, said] of cases) assert.match(decodeBase64Url(text).problem, said, text);
  assert.deepEqual(decodeBase64Url("YQ==").bytes, Uint8Array.of(0x61));
});

test("fragment links: files of every size up to 1 kB come back", async () => {
  const text = bytesOf(1024, 3);
  for (let size = 0; size <= 1024; ++size) {
    const read = await readLink(await linkFragment({ ...demo, ctl: text.subarray(0, size), text: text.subarray(size) }), "");
    assert.deepEqual(read.values.ctl, text.slice(0, size), `a control file of ${size} bytes`);
    assert.deepEqual(read.values.text, text.slice(size), `a reminder file of ${1024 - size} bytes`);
  }
});

test("fragment links: files of every size and every byte come back", async () => {
  const sizes = [0, 1, 2, 127, 128, 255, 256, 16383, 16384, 100000];
  for (const ctlSize of sizes) {
    for (const textSize of [0, 1, 300, 70000]) {
      const ctl = ctlSize <= 256 ? every.slice(0, ctlSize) : bytesOf(ctlSize, ctlSize);
      const text = bytesOf(textSize, textSize + 7);
      const fragment = await linkFragment({ ...demo, ctl, text });
      const read = await readLink(fragment, "");
      assert.deepEqual(read.problems, [], `${ctlSize}, ${textSize}`);
      assert.deepEqual(read.values.ctl, ctl, `ctl of ${ctlSize} bytes`);
      assert.deepEqual(read.values.text, text, `text of ${textSize} bytes`);
    }
  }
});

test("fragment links: names, directories and dates with every character DOS takes", async () => {
  const table = [
    { date: "1980-01-01", dir: "\\100%\\A&B", name: "{~}.$$$" },
    { date: "2099-12-31", dir: "\\ÉTÉ\\ß", name: "\\DOCS\\ÇA.TXT" },
    { date: "1991-03-15", dir: "\\WORK", name: "C:\\X'Y`Z.(1)" },
  ];
  for (const entry of table) {
    const fragment = await linkFragment({ ...entry, ctl: every, text: every });
    assert.doesNotMatch(fragment, /[\s\\]/, "the fragment holds a blank or a backslash");
    const read = await readLink(fragment, "");
    assert.deepEqual(read.problems, []);
    for (const key of ["date", "dir", "name"]) assert.equal(read.values[key], entry[key]);
  }
});

test("a compressible 21,891-character reminder makes a short link", async () => {
  const line = Buffer.from("Back up the accounts, then the letters, then the drawings.\r\n", "latin1");
  const text = new Uint8Array(21891);
  for (let i = 0; i < text.length; ++i) text[i] = line[i % line.length];
  const fragment = await linkFragment({ ...demo, ctl: every, text });
  assert.ok(fragment.length < 2000, `${fragment.length} characters`);
});

test("old query links still open", async () => {
  const ctl = Buffer.from("5\r\n03-15-1991\r\nY\r\nECHO\r\nNOTES.TXT\r\n", "latin1");
  const query = "?" + new URLSearchParams({
    date: "1991-03-15", dir: "\\WORK", ctl: ctl.toString("base64url"), name: "NOTES.TXT",
    text: Buffer.from("hi\r\n").toString("base64url"), run: "1",
  });
  const read = await readLink("", query);
  assert.deepEqual(read.problems, []);
  assert.equal(read.run, true);
  assert.equal(read.values.dir, "\\WORK");
  assert.deepEqual(read.values.ctl, Uint8Array.from(ctl));
  assert.deepEqual(read.values.text, Uint8Array.from(Buffer.from("hi\r\n")));
  assert.equal((await readLink("", "")).given, false);
  assert.equal((await readLink("#", "?utm=1")).given, false);
});

test("bad links: which value is wrong and where, and the good values kept", async () => {
  const table = [
    ["", "?dir=%5C%C3%28&run=1", /dir \(the start directory\): %C3%28 at character 4 is not UTF-8/],
    ["", "?dir=%5C%ZZ", /dir .*"%ZZ" at character 4 is not a percent-escape/],
    ["", "?ctl=not*base64", /ctl \(RERADIZ.CTL\): "\*" at character 4 is not base64url/],
    ["", "?text=abcde", /text \(the reminder file\): .*cut short/],
    ["", "?date=1979-12-31", /From the link: .*1980 to 2099/],
    ["", "?date=2100-01-01", /1980 to 2099/],
    ["", "?name=LONGFILENAME.TXT", /not an 8.3 name DOS can have: "LONGFILENAME" has 12/],
    ["", "?dir=%5CWO%20RK", /start directory .*" " at character 4: DOS takes no such character/],
    ["#files=AAAA", "", /files: it is not deflated data/],
    ["#files=a*b", "", /files: "\*" at character 2/],
  ];
  for (const [hash, search, said] of table) {
    const read = await readLink(hash, search);
    assert.equal(read.given, true, hash + search);
    assert.equal(read.problems.length, 1, `${hash}${search}: ${read.problems}`);
    assert.match(read.problems[0], said);
  }
  const mixed = await readLink("", "?date=1991-03-08&dir=%5C%C3%28");
  assert.equal(mixed.values.date, "1991-03-08");
  assert.equal(mixed.values.dir, undefined);
});

test("a fragment that inflates past 4 MB is refused", async () => {
  const huge = new Uint8Array(5 * 1024 * 1024);
  const fragment = await linkFragment({ ...demo, ctl: huge, text: new Uint8Array() });
  const read = await readLink(fragment, "");
  assert.match(read.problems.join(), /more than 4 MB/);
});
