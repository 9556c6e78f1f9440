// Names, start directories and dates: the boundaries DOS sets, and a message that
// says what is wrong and where.
import assert from "node:assert/strict";
import { test } from "node:test";

import { checkDate, checkDirectory, checkFileName, placeFile } from "../../../web/names.js";

test("file names: 8.3 in each component, the characters DOS takes, no devices", () => {
  const good = ["NOTES.TXT", "A", "ABCDEFGH.IJK", "notes.txt", "\\DOCS\\NOTES.TXT", "C:\\X.Y",
                "c:NOTES", "DOCS\\PLAN.TXT", "ÉT.TXT", "{~}.$$$", "100%.TXT", "A&B", "COM5.TXT",
                "CONS.TXT"];
  for (const name of good) assert.equal(checkFileName(name), null, name);
  const bad = [
    ["", /is empty/],
    ["C:", /is empty/],
    ["ABCDEFGHI.TXT", /"ABCDEFGHI" has 9 characters; a DOS name has at most 8 before the dot/],
    ["NOTES.TEXT", /"TEXT" has 4 characters; a DOS name has at most 3 after the dot/],
    ["A.B.C", /a second dot at character 4/],
    [".TXT", /nothing before the dot at character 1/],
    ["NOTES.", /nothing after the dot at character 6/],
    ["MY NOTES.TXT", /" " at character 3: DOS takes no such character/],
    ["A+B.TXT", /"\+" at character 2: DOS takes no such character/],
    ["\\DOCS\\\\N.TXT", /an empty name at character 7/],
    ["€T.TXT", /"€" at character 1: code page 437 has no such character/],
    ["\\WORK\\A*.TXT", /"\*" at character 8/],
    ["con.txt", /CON is a device to DOS/],
    ["\\DOCS\\NUL", /NUL is a device/],
    ["LPT1", /LPT1 is a device/],
  ];
  for (const [name, said] of bad) assert.match(checkFileName(name) ?? "accepted", said, name);
});

test("start directories: from the root, each component 8.3, at most 64 characters", () => {
  for (const dir of ["\\", "\\WORK", "\\WORK\\DAILY", "\\100%", "\\A&B", "\\ABCDEFG".repeat(8)]) {
    assert.equal(checkDirectory(dir), null, dir);
  }
  const bad = [
    ["", /begins at the root/],
    ["WORK", /begins at the root/],
    ["\\WORK\\", /an empty name at character 7/],
    ["\\WO RK", /" " at character 4/],
    ["\\WORK\\TOOLONGNAME", /"TOOLONGNAME" has 11 characters/],
    ["\\ABCDEFG".repeat(8) + "H", /has 65 characters; DOS keeps at most 64/],
    ["\\A|B", /"\|" at character 3/],
    ["\\A>B", /">" at character 3/],
    ["\\CON", /CON is a device/],
  ];
  for (const [dir, said] of bad) assert.match(checkDirectory(dir) ?? "accepted", said, dir);
});

test("dates: 1980 to 2099, days of the calendar", () => {
  for (const date of ["1980-01-01", "2099-12-31", "2000-02-29", "1991-03-15"]) {
    assert.equal(checkDate(date), null, date);
  }
  const bad = [
    ["1979-12-31", /1980 to 2099/], ["2100-01-01", /1980 to 2099/], ["1900-02-29", /1980 to 2099/],
    ["1991-02-29", /not a day/], ["1991-13-01", /not a day/], ["1991-00-10", /not a day/],
    ["1991-04-31", /not a day/], ["15-03-1991", /YYYY-MM-DD/], ["1991-3-15", /YYYY-MM-DD/], ["", /YYYY-MM-DD/],
  ];
  for (const [date, said] of bad) assert.match(checkDate(date) ?? "accepted", said, date);
});

test("where a file goes on drive C:", () => {
  const table = [
    ["\\", "NOTES.TXT", "NOTES.TXT"],
    ["\\WORK", "notes.txt", "WORK/NOTES.TXT"],
    ["\\WORK", "\\NOTES.TXT", "NOTES.TXT"],
    ["\\WORK", "C:\\DOCS\\PLAN.TXT", "DOCS/PLAN.TXT"],
    ["\\work\\daily", "docs\\plan.txt", "WORK/DAILY/DOCS/PLAN.TXT"],
    // DOS makes capitals of a to z only: é stays é.
    ["\\", "été.txt", "éTé.TXT"],
  ];
  for (const [dir, name, place] of table) assert.equal(placeFile(dir, name), place, `${dir} ${name}`);
});
