// The web page in Debian's chromium, driven by the pinned playwright-core: one case
// per run, or the figures.
//
//   node web-test.mjs --case NAME --site DIR --modules DIR --serve TOOL --golden DIR
//                     --check-tool PATH --out DIR
//   node web-test.mjs --figures ... (the same options)
//
// The site is served by tools/serve-web on 127.0.0.1, on a port the system picks, and
// the server stops when the case ends. Missing pieces fail the case with what to install.
import { spawn, spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

const chromiumPath = "/usr/bin/chromium";
const chromiumFlags = [
  "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
];
const runSeconds = 120;

function parseArguments(argv) {
  const options = {};
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === "--figures") options.figures = true;
    else if (argv[i].startsWith("--") && i + 1 < argv.length) options[argv[i].slice(2)] = argv[++i];
    else throw new Error(`unexpected argument ${argv[i]}`);
  }
  return options;
}

const options = parseArguments(process.argv.slice(2));

class Failure extends Error {}
function expect(condition, message) {
  if (!condition) throw new Failure(message);
}

// ---- What must be there ----

function missingPieces(needChecker) {
  const missing = [];
  if (!fs.existsSync(chromiumPath)) missing.push(`${chromiumPath} (Debian package chromium; run tools/install-deps)`);
  if (!fs.existsSync(path.join(options.modules, "playwright-core", "package.json"))) {
    missing.push(`${options.modules}/playwright-core (run tools/install-deps)`);
  }
  if (!fs.existsSync(path.join(options.site, "emulators", "wdosbox-x.wasm"))) {
    missing.push(`${options.site}/emulators/wdosbox-x.wasm (run tools/install-deps, then configure ` +
                 "again and build: cmake --build --preset default --target web)");
  }
  if (!fs.existsSync(path.join(options.site, "dos", "RERADIZ.EXE"))) {
    missing.push(`${options.site}/dos/RERADIZ.EXE (build: cmake --build --preset default --target web)`);
  }
  if (needChecker && !fs.existsSync(path.join(options.site, "check", "reradiz-check.wasm"))) {
    missing.push(`${options.site}/check/reradiz-check.wasm (Debian package emscripten; run ` +
                 "tools/install-deps, configure again and build --target web)");
  }
  return missing;
}

// ---- The server and the browser ----

async function serve(root) {
  const server = spawn(options.serve, ["0", "--root", root], { stdio: ["ignore", "pipe", "inherit"] });
  const address = await new Promise((resolve, reject) => {
    server.stdout.once("data", (data) => resolve(data.toString().trim()));
    server.once("exit", (code) => reject(new Error(`tools/serve-web ended with ${code}`)));
  });
  return { address, stop: () => server.kill("SIGTERM") };
}

async function openBrowser(work) {
  const require = createRequire(path.join(path.resolve(options.modules), "index.js"));
  const { chromium } = require("playwright-core");
  const profile = fs.mkdtempSync(path.join(work, "profile-"));
  const isRoot = process.getuid?.() === 0;
  return chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    // playwright passes --no-sandbox itself when the sandbox is off: only as root.
    chromiumSandbox: !isRoot,
    args: [...chromiumFlags, ...(isRoot ? ["--no-sandbox"] : [])],
    viewport: { width: 1280, height: 900 },
  });
}

// Every frame the page draws whose top two rows differ from the frame before is kept,
// so that screens shown for a moment only can be read after the run.
function recordTopRows() {
  window.topRowFrames = [];
  let last = null;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    put.call(this, image, ...rest);
    if (this.canvas.id !== "screen") return;
    const band = image.data.subarray(0, image.width * (image.height / 25) * 2 * 4);
    let hash = 0;
    for (let i = 0; i < band.length; i += 4) hash = (hash * 31 + band[i] + band[i + 1] * 7 + band[i + 2] * 13) | 0;
    if (hash === last) return;
    last = hash;
    let text = "";
    for (let i = 0; i < band.length; i += 32768) text += String.fromCharCode.apply(null, band.subarray(i, i + 32768));
    window.topRowFrames.push({ width: image.width, height: image.height, data: btoa(text) });
  };
}

async function newPage(context) {
  const page = await context.newPage();
  await page.addInitScript(recordTopRows);
  page.problems = [];
  page.on("pageerror", (error) => page.problems.push(String(error.message)));
  return page;
}

const state = (page) => page.evaluate(() => document.documentElement.dataset.state);

async function waitForState(page, wanted, seconds = runSeconds) {
  await page.waitForFunction((s) => document.documentElement.dataset.state === s, wanted,
                             { timeout: seconds * 1000 });
}

async function waitForReady(page) {
  await page.waitForFunction(() => document.documentElement.dataset.ready === "1", null,
                             { timeout: 30000 });
}

// ---- Files ----

function goldenRows(name) {
  const lines = fs.readFileSync(path.join(options.golden, `${name}.screen`), "utf8").split("\n");
  return lines.slice(1, 26).map((line) => line.slice(1, -1));
}

const demoDir = path.join(options.site ?? "", "demo");
const demoCtl = () => fs.readFileSync(path.join(demoDir, "RERADIZ.CTL"));
const demoText = () => fs.readFileSync(path.join(demoDir, "NOTES.TXT"));
const b64 = (bytes) => Buffer.from(bytes).toString("base64url");
const ctlOf = (values, end = "\r\n") => Buffer.from(values.map((v) => v + end).join(""), "latin1");
const demoValues = () => demoCtl().toString("latin1").split("\r\n").slice(0, 5);

function query(fields) {
  return "?" + new URLSearchParams(fields).toString();
}

async function screenText(page) {
  return (await page.textContent("#screen-text")).split("\n");
}

// ---- Reading the canvas ----

// The VGA console fonts Debian ships, as CP437 byte to 16 rows of 8 bits.
function loadFont() {
  const glyphs = new Map();
  const { screenGlyphs } = cp437;
  for (const file of ["Uni2-VGA16.psf.gz", "FullGreek-VGA16.psf.gz"]) {
    const bytes = zlib.gunzipSync(fs.readFileSync(path.join("/usr/share/consolefonts", file)));
    let count, size, at, table;
    if (bytes[0] === 0x36 && bytes[1] === 0x04) {
      count = bytes[2] & 1 ? 512 : 256;
      size = bytes[3];
      at = 4;
      table = at + count * size;
    } else {
      at = bytes.readUInt32LE(8);
      count = bytes.readUInt32LE(16);
      size = bytes.readUInt32LE(20);
      table = at + count * size;
    }
    const byChar = new Map();
    let glyph = 0;
    let i = table;
    const utf8 = bytes[0] !== 0x36;
    while (i < bytes.length && glyph < count) {
      if (utf8) {
        if (bytes[i] === 0xff) { ++glyph; ++i; continue; }
        if (bytes[i] === 0xfe) { while (i < bytes.length && bytes[i] !== 0xff) ++i; continue; }
        let end = i + 1;
        while (end < bytes.length && (bytes[end] & 0xc0) === 0x80) ++end;
        const ch = bytes.subarray(i, end).toString("utf8");
        if (!byChar.has(ch)) byChar.set(ch, glyph);
        i = end;
      } else {
        const code = bytes.readUInt16LE(i);
        i += 2;
        if (code === 0xffff) { ++glyph; continue; }
        if (code === 0xfffe) continue;
        const ch = String.fromCodePoint(code);
        if (!byChar.has(ch)) byChar.set(ch, glyph);
      }
    }
    for (let byte = 0; byte < 256; ++byte) {
      const ch = byte === 0x20 || byte === 0 ? " " : screenGlyphs[byte];
      const index = byChar.get(ch);
      if (index === undefined || size !== 16) continue;
      if (!glyphs.has(byte)) glyphs.set(byte, []);
      glyphs.get(byte).push(bytes.subarray(at + index * size, at + (index + 1) * size));
    }
  }
  return glyphs;
}

let font = null;
let cp437 = null;

// The canvas as 25 rows of text: each cell is the character whose glyph is nearest
// to the cell's pixels in its foreground colour.
// Only the rows asked for are read; the others come back empty.
async function readCanvas(page, wanted = [...Array(25).keys()]) {
  return readFrame(await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 32768) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 32768));
    }
    return { width: canvas.width, height: canvas.height, data: btoa(text) };
  }), wanted);
}

// The top rows of each frame kept since the given one.
async function topRowsSince(page, first) {
  const frames = await page.evaluate((n) => window.topRowFrames.slice(n), first);
  return frames.map((frame) => readFrame(frame, [0, 1]));
}

function readFrame(frame, wanted) {
  const pixels = Buffer.from(frame.data, "base64");
  const columns = 80;
  const cellWidth = Math.floor(frame.width / columns);
  const cellHeight = Math.floor(frame.height / 25);
  const colourAt = (x, y) => pixels.readUInt32BE((y * frame.width + x) * 4);
  const rows = [];
  for (let row = 0; row < 25; ++row) {
    let line = "";
    if (!wanted.includes(row)) {
      rows.push(line);
      continue;
    }
    for (let column = 0; column < columns; ++column) {
      const x0 = column * cellWidth;
      const y0 = row * cellHeight;
      const counts = new Map();
      for (let y = 0; y < 16; ++y) {
        for (let x = 0; x < 8; ++x) {
          const c = colourAt(x0 + x, y0 + Math.floor((y * cellHeight) / 16));
          counts.set(c, (counts.get(c) ?? 0) + 1);
        }
      }
      if (counts.size < 2) {
        line += " ";
        continue;
      }
      const [first, second] = [...counts.entries()].sort((a, b) => b[1] - a[1]).map((e) => e[0]);
      let best = " ";
      let bestDistance = Infinity;
      for (const foreground of [second, first]) {
        const bits = [];
        for (let y = 0; y < 16; ++y) {
          let value = 0;
          for (let x = 0; x < 8; ++x) {
            const c = colourAt(x0 + x, y0 + Math.floor((y * cellHeight) / 16));
            if (c === foreground) value |= 0x80 >> x;
          }
          bits.push(value);
        }
        for (const [byte, candidates] of font) {
          for (const glyph of candidates) {
            let distance = 0;
            for (let y = 0; y < 16; ++y) {
              let d = glyph[y] ^ bits[y];
              while (d) { distance += d & 1; d >>= 1; }
            }
            if (distance < bestDistance) {
              bestDistance = distance;
              best = cp437.screenGlyphs[byte];
            }
          }
        }
      }
      line += best === "\u00A0" ? " " : best;
    }
    rows.push(line);
  }
  return rows;
}

async function canvasColours(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const colours = new Set();
    for (let i = 0; i < data.length; i += 4) colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return [...colours].map((c) => c.toString(16).padStart(6, "0"));
  });
}

// Polls the canvas until rows holds, or fails after the run's time.
async function waitForCanvas(page, holds, what) {
  const deadline = Date.now() + runSeconds * 1000;
  let rows = [];
  let seen = 0;
  const secondRows = [];
  while (Date.now() < deadline) {
    const ended = (await state(page)) === "ended";
    const frames = await topRowsSince(page, seen);
    seen += frames.length;
    for (const frame of frames) {
      rows = frame;
      if (secondRows.at(-1) !== rows[1]) secondRows.push(rows[1]);
      if (holds(rows)) return rows;
    }
    if (ended) break;
    await page.waitForTimeout(100);
  }
  throw new Failure(`the canvas never showed ${what}; its top rows read last:\n` +
                    `${rows.slice(0, 2).join("\n")}\nand its second row before:\n${secondRows.join("\n")}`);
}

// ---- The native checker ----

function nativeCheck(files, dir, date) {
  const drive = fs.mkdtempSync(path.join(os.tmpdir(), "reradiz-web-check-"));
  try {
    for (const [name, bytes] of files) {
      fs.mkdirSync(path.dirname(path.join(drive, name)), { recursive: true });
      fs.writeFileSync(path.join(drive, name), bytes);
    }
    const result = spawnSync(options["check-tool"], [drive, "--dir", dir, "--date", date]);
    return { text: result.stdout.toString("utf8"), code: result.status };
  } finally {
    fs.rmSync(drive, { recursive: true, force: true });
  }
}

async function pageCheck(page) {
  await page.waitForFunction(() => document.documentElement.dataset.checker === "done", null,
                             { timeout: 60000 });
  return page.textContent("#check");
}

// ---- The cases ----

const closingRows = () => goldenRows("closing_mode3");

const cases = {
  // Another day: the closing screen, cell for cell, and nothing but its two colours.
  async "other-day"(page, site) {
    await page.goto(site + query({ date: "1991-03-08", run: "1" }));
    await waitForState(page, "ended");
    expect((await screenText(page)).join("\n") === closingRows().join("\n"),
           "#screen-text is not the closing screen:\n" + (await screenText(page)).join("\n"));
    const colours = (await canvasColours(page)).sort();
    expect(colours.length === 2, `the canvas shows ${colours.length} colours: ${colours.join(" ")}`);
    const rows = await readCanvas(page, [17]);
    expect(rows[17] === closingRows()[17], `the canvas's row 18 reads "${rows[17]}"`);
  },

  // The demo on its trigger date: the title and the final line while it runs, then the
  // closing screen. The final line stands only until the after-command is done, in
  // less than a frame, so the after-command here is a PAUSE that Ctrl+Break ends.
  async "demo-run"(page, site) {
    const after = goldenRows("demo_after_command");
    const title = after[0].slice(0, 70);
    const finalLine = after[1].slice(0, 54);
    const values = demoValues();
    values[3] = "PAUSE>NUL";
    await page.goto(site + query({ date: "1991-03-15", ctl: b64(ctlOf(values)), run: "1" }));
    const rows = await waitForCanvas(page, (r) => r[1].slice(0, 54) === finalLine,
                                     `the final line "${finalLine}"`);
    expect(rows[0].slice(0, 70) === title, `row 1 reads "${rows[0]}", not the title`);
    await page.screenshot({ path: path.join(options.out, "web-page.png") });
    await page.click("#break");
    await waitForState(page, "ended");
    expect((await screenText(page)).join("\n") === closingRows().join("\n"),
           "the demo did not end on the closing screen:\n" + (await screenText(page)).join("\n"));
  },

  // LF alone after each value: the first value reads to the end of the file.
  async "lf-control"(page, site) {
    const ctl = ctlOf(demoValues(), "\n");
    await page.goto(site + query({ date: "1991-03-15", ctl: b64(ctl), run: "1" }));
    await waitForState(page, "ended");
    const text = (await screenText(page)).join("\n");
    expect(text.includes("Error 62 at pgm-ctr: 60"), `no "Error 62 at pgm-ctr: 60" in:\n${text}`);
    expect((await page.inputValue("#line-ends")) === "lf", "the page does not show LF line ends");
  },

  // The control file and the reminder file in \WORK, the program started there: the
  // reminder C:\WORK\NOTES.TXT stands below the title and the final line (held by a
  // PAUSE that Ctrl+Break ends).
  async "start-dir"(page, site) {
    const values = demoValues();
    values[0] = "1";
    values[3] = "PAUSE>NUL";
    values[4] = "\\NOTES.TXT";
    await page.goto(site + query({ date: "1991-03-15", dir: "\\WORK", ctl: b64(ctlOf(values)),
                                   name: "NOTES.TXT", text: b64(demoText()), run: "1" }));
    const finalLine = goldenRows("demo_after_command")[1].slice(0, 20);
    await waitForCanvas(page, (r) => r[1].startsWith(finalLine), "the final line");
    const rows = await readCanvas(page, [2, 3, 4, 5]);
    const reminder = demoText().toString("latin1").split("\r\n");
    // The cursor blinks at row 3, column 1, where the after-command runs.
    for (let row = 2; row <= 5; ++row) {
      expect(rows[row].slice(1).trimEnd() === reminder[row].slice(1).trimEnd(),
             `row ${row + 1} reads "${rows[row].trimEnd()}", not the reminder's "${reminder[row]}"`);
    }
    await page.click("#break");
    await waitForState(page, "ended");
    expect((await screenText(page)).join("\n") === closingRows().join("\n"),
           "started in \\WORK the run did not end on the closing screen:\n" +
           (await screenText(page)).join("\n"));
  },

  // Ctrl+Break in the countdown ends the run there: no final line, no closing screen.
  async "ctrl-break"(page, site) {
    const values = demoValues();
    values[0] = "60";
    const after = goldenRows("demo_after_command");
    await page.goto(site + query({ date: "1991-03-15", ctl: b64(ctlOf(values)), run: "1" }));
    await waitForCanvas(page, (r) => r[0].slice(0, 70) === after[0].slice(0, 70) &&
                        /^Delaying +\d+ +Seconds/.test(r[1]), "the title and the countdown");
    await page.click("#break");
    await waitForState(page, "ended");
    const rows = await screenText(page);
    expect(rows[0].slice(0, 70) === after[0].slice(0, 70), `row 1 is not the title: "${rows[0]}"`);
    expect(!rows.join("\n").includes(after[1].slice(0, 54)), "the final line was written");
    expect(!rows.join("\n").includes(closingRows()[0].trim()),
           "the closing screen was shown:\n" + rows.join("\n"));
  },

  // A link made by "Copy link" opens the page with the same files and date.
  async "shared-link"(page, site, context) {
    await page.goto(site);
    await waitForReady(page);
    await page.check('input[name="ctl-mode"][value="raw"]');
    await page.fill("#ctl-text", "2\n03-09-1991\nN\nECHO \u00e9t\u00e9\n\\DOCS\\PLAN.TXT\n");
    await page.selectOption("#line-ends", "lf");
    await page.fill("#name", "\\DOCS\\PLAN.TXT");
    await page.fill("#text", "Plan \u2502 \u00bd\nline 2\n");
    await page.fill("#dir", "\\WORK");
    await page.fill("#date", "1991-03-09");
    await page.click("#copy-link");
    const link = await page.inputValue("#link");
    const fields = new URL(link).searchParams;
    expect(Buffer.from(fields.get("ctl"), "base64url").equals(
             Buffer.from([..."2\n03-09-1991\nN\nECHO \x82t\x82\n\\DOCS\\PLAN.TXT\n"].map((c) => c.charCodeAt(0)))),
           `the link's ctl is not the CP437 bytes with LF ends: ${fields.get("ctl")}`);
    expect(Buffer.from(fields.get("text"), "base64url").equals(Buffer.from("Plan \xb3 \xab\r\nline 2\r\n", "latin1")),
           `the link's text is not the CP437 bytes with CR LF ends: ${fields.get("text")}`);
    const again = await newPage(context);
    await again.goto(link);
    await waitForReady(again);
    for (const id of ["#name", "#dir", "#date", "#text", "#line-ends"]) {
      const before = await page.inputValue(id);
      const after = await again.inputValue(id);
      expect(before === after, `${id} reopened as "${after}", not "${before}"`);
    }
    expect((await again.inputValue("#link")) === link, "the reopened page makes another link");
  },

  // Bad values in a link: a message each, and the page stays usable.
  async "bad-input"(page, site) {
    const bad = [
      [{ ctl: "not*base64" }, /ctl: not base64url/],
      [{ text: "abcde" }, /text: not base64url/],
      [{ date: "1979-12-31" }, /1980 to 2099/],
      [{ date: "2100-01-01" }, /1980 to 2099/],
      [{ name: "LONGFILENAME.TXT" }, /not an 8.3 name DOS can have/],
    ];
    for (const [fields, message] of bad) {
      await page.goto(site + query({ ...fields, run: "1" }));
      await waitForReady(page);
      const said = await page.textContent("#messages");
      expect(message.test(said), `${JSON.stringify(fields)}: the page said "${said}"`);
      expect((await state(page)) === "idle", `${JSON.stringify(fields)}: the page ran anyway`);
      expect(!(await page.isDisabled("#run")), `${JSON.stringify(fields)}: Run is disabled`);
    }
    await page.fill("#date", "1991-13-01");
    expect(/not a day/.test(await page.textContent("#messages")), "a 13th month is let through");
    await page.fill("#date", "1991-03-08");
    expect((await page.textContent("#messages")) === "", "a good date leaves a message standing");
    await page.click("#run");
    await waitForState(page, "ended");
  },

  // The wasm checker says what the native one says, for the same files, directory and date.
  async checker(page, site) {
    const values = demoValues();
    const lf = ctlOf(values, "\n");
    const almost = [...values];
    almost[2] = "n";
    const table = [
      { date: "1991-03-08", dir: "\\", ctl: demoCtl(), name: "NOTES.TXT", text: demoText() },
      { date: "1991-03-15", dir: "\\", ctl: lf, name: "NOTES.TXT", text: demoText() },
      { date: "1991-03-15", dir: "\\WORK", ctl: ctlOf(almost), name: "NOTES.TXT", text: demoText() },
      { date: "2001-01-01", dir: "\\", ctl: ctlOf(values), name: "OTHER.TXT", text: Buffer.from("x") },
      { date: "1991-03-15", dir: "\\", ctl: Buffer.from("5\r\n03-15-1991\x1a\r\n"), name: "NOTES.TXT",
        text: demoText() },
      { date: "1991-03-15", dir: "\\WORK", ctl: ctlOf([...values.slice(0, 4), "\\DOCS\\PLAN.TXT"]),
        name: "\\WORK\\DOCS\\PLAN.TXT", text: Buffer.from("plan\r\n") },
    ];
    for (const entry of table) {
      await page.goto(site + query({ date: entry.date, dir: entry.dir, ctl: b64(entry.ctl),
                                     name: entry.name, text: b64(entry.text) }));
      const shown = await pageCheck(page);
      const dirPath = entry.dir.slice(1);
      // A name with a path from the root goes there, any other into the start directory.
      const reminderPath = entry.name.startsWith("\\") ? entry.name.slice(1) : path.join(dirPath, entry.name);
      const files = new Map([[path.join(dirPath, "RERADIZ.CTL"), entry.ctl],
                             [reminderPath.split("\\").join("/"), entry.text]]);
      const native = nativeCheck(files, entry.dir, entry.date);
      expect(shown === native.text,
             `${entry.date} ${entry.dir}: the page's checker says\n${shown}\nthe native one\n${native.text}`);
      expect(native.text.length > 0, "the native checker said nothing");
      const code = await page.getAttribute("#check", "data-exit-code");
      expect(code === String(native.code),
             `${entry.date} ${entry.dir}: the page's checker ends with ${code}, the native one with ${native.code}`);
    }
  },

  // Without the checker's wasm the page says so and runs the program all the same.
  async "without-checker"(page, site) {
    await page.goto(site + query({ date: "1991-03-08", run: "1" }));
    await waitForState(page, "ended");
    expect((await screenText(page)).join("\n") === closingRows().join("\n"), "the run went wrong");
    const said = await page.textContent("#check-status");
    expect(/checker is not part of this site/.test(said), `the page says "${said}" of the checker`);
  },
};

// A copy of the site without its checker. tools/serve-web follows no link out of the
// site it serves, so the files are copied.
function siteWithoutChecker(work) {
  const copy = path.join(work, "site");
  fs.mkdirSync(copy);
  for (const entry of fs.readdirSync(options.site)) {
    if (entry !== "check") fs.cpSync(path.join(options.site, entry), path.join(copy, entry), { recursive: true });
  }
  return copy;
}

// ---- The figures ----

async function figures(context, site) {
  const sizes = new Map();
  const page = await newPage(context);
  page.on("response", async (response) => {
    try {
      const body = await response.body();
      sizes.set(response.url(), body);
    } catch {
      // redirects and failed requests have no body
    }
  });
  const took = async (date) => {
    await page.goto(site + query({ date, run: "1" }));
    await waitForState(page, "ended");
    return page.evaluate(() => window.reradizFigures);
  };
  const other = await took("1991-03-08");
  let plain = 0;
  let gzipped = 0;
  for (const body of sizes.values()) {
    plain += body.length;
    gzipped += zlib.gzipSync(body, { level: 9 }).length;
  }
  const files = sizes.size;
  // Three runs of each, for the spread.
  const others = [other, await took("1991-03-08"), await took("1991-03-08")];
  const demos = [await took("1991-03-15"), await took("1991-03-15"), await took("1991-03-15")];
  const spread = (runs, from, to) => {
    const values = runs.map((r) => (r[to] - r[from]) / 1000).sort((a, b) => a - b);
    return `${values[0].toFixed(2)}-${values[values.length - 1].toFixed(2)} s`;
  };
  const mib = (n) => `${n} bytes (${(n / 1048576).toFixed(2)} MiB)`;
  const lines = [
    `Web page figures (chromium ${context.browser()?.version() ?? ""})`,
    `  download of a run, ${files} files: ${mib(plain)} plain, ${mib(gzipped)} gzipped`,
    `  first frame: ${(other.firstFrame / 1000).toFixed(2)} s after the page opened with run=1 ` +
      `(the first visit); ${spread(others, "runStarted", "firstFrame")} after Run`,
    `  a run on another day: ${spread(others, "runStarted", "ended")} from Run to the last screen`,
    `  the demo's reminder run: ${spread(demos, "runStarted", "ended")} from Run to the last screen`,
  ];
  const report = lines.join("\n") + "\n";
  process.stdout.write(report);
  fs.writeFileSync(path.join(options.out, "web-figures.txt"), report);
}

// ---- Main ----

async function main() {
  const name = options.figures ? "figures" : options.case;
  if (!options.figures && !cases[name]) throw new Failure(`no case ${name}`);
  const missing = missingPieces(name === "checker");
  if (missing.length) {
    throw new Failure("not installed or not built: " + missing.join("; "));
  }
  cp437 = await import(path.join(path.resolve(options.site), "cp437.js"));
  font = loadFont();
  fs.mkdirSync(options.out, { recursive: true });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "reradiz-web-"));
  const root = name === "without-checker" ? siteWithoutChecker(work) : options.site;
  const server = await serve(root);
  let context = null;
  try {
    context = await openBrowser(work);
    if (options.figures) {
      await figures(context, server.address);
    } else {
      const page = await newPage(context);
      await cases[name](page, server.address, context);
      expect(page.problems.length === 0, `the page threw: ${page.problems.join("; ")}`);
    }
  } finally {
    if (context) await context.close().catch(() => {});
    server.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

try {
  await main();
  process.stdout.write(`${options.figures ? "figures" : options.case}: passed\n`);
  process.exit(0);
} catch (error) {
  process.stderr.write(`${options.figures ? "figures" : options.case}: ${
    error instanceof Failure ? error.message : error.stack ?? error}\n`);
  process.exit(1);
}
