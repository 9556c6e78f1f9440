// The web page in Debian's chromium, driven by the pinned playwright-core: one case
// per behaviour, or the figures.
//
//   node web-test.mjs --case NAME --site DIR --modules DIR --serve TOOL --golden DIR
//                     --check-tool PATH --out DIR
//   node web-test.mjs --figures ... (the same options)
//
// The site is served by tools/serve-web on 127.0.0.1, on a port the system picks,
// through a proxy that counts the bytes on the wire; the browser, the proxy and the
// server end with the case. Missing pieces fail the case with what to install.
import { spawn, spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

const chromiumPath = "/usr/bin/chromium";
const chromiumFlags = [
  "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
];
const runSeconds = 120;
const desktop = { width: 1280, height: 800 };
const phone = { width: 390, height: 844 };
const firstVisitLimitBytes = 3.5e6;
const secondVisitLimitBytes = 300e3;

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
  const site = siteManifest();
  if (!site.emulators) {
    missing.push(`the emulator in ${options.site} (run tools/install-deps, then configure ` +
                 "again and build: cmake --build --preset default --target web)");
  }
  if (!fs.existsSync(path.join(options.site, "dos", "RERADIZ.EXE"))) {
    missing.push(`${options.site}/dos/RERADIZ.EXE (build: cmake --build --preset default --target web)`);
  }
  if (needChecker && !site.check) {
    missing.push(`the checker in ${options.site} (Debian package emscripten; run ` +
                 "tools/install-deps, configure again and build --target web)");
  }
  return missing;
}

// What build-site.mjs wrote into index.html.
function siteManifest() {
  try {
    const html = fs.readFileSync(path.join(options.site, "index.html"), "utf8");
    return JSON.parse(/<script type="application\/json" id="site">(.*?)<\/script>/s.exec(html)[1]);
  } catch {
    return {};
  }
}

// ---- The server, the proxy and the browser ----

async function serve(root) {
  const server = spawn(options.serve, ["0", "--root", root], { stdio: ["ignore", "pipe", "inherit"] });
  const address = await new Promise((resolve, reject) => {
    server.stdout.once("data", (data) => resolve(data.toString().trim()));
    server.once("exit", (code) => reject(new Error(`tools/serve-web ended with ${code}`)));
  });
  return { address, stop: () => server.kill("SIGTERM") };
}

// Every byte between the browser and the server, both ways, headers included.
async function countingProxy(target) {
  const upstreamPort = Number(new URL(target).port);
  const sockets = new Set();
  const counter = { bytes: 0 };
  const proxy = net.createServer((client) => {
    const upstream = net.connect(upstreamPort, "127.0.0.1");
    for (const socket of [client, upstream]) {
      sockets.add(socket);
      socket.on("data", (data) => (counter.bytes += data.length));
      socket.on("error", () => {});
      socket.on("close", () => sockets.delete(socket));
    }
    client.pipe(upstream);
    upstream.pipe(client);
    client.on("close", () => upstream.destroy());
    upstream.on("close", () => client.destroy());
  });
  await new Promise((resolve) => proxy.listen(0, "127.0.0.1", resolve));
  return {
    address: `http://127.0.0.1:${proxy.address().port}/`,
    counter,
    close: () => {
      for (const socket of sockets) socket.destroy();
      proxy.close();
    },
  };
}

async function openBrowser(work, viewport = desktop) {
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
    viewport,
    acceptDownloads: true,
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
  await page.waitForFunction(() => document.documentElement.dataset.ready === "1", null, { timeout: 30000 });
}

async function waitForUsable(page) {
  await page.waitForFunction(() => document.documentElement.dataset.usable === "1", null, { timeout: 30000 });
}

// The dedicated workers the page has: one for each emulator that runs.
async function waitForNoWorkers(page, what) {
  const deadline = Date.now() + 10000;
  while (page.workers().length > 0 && Date.now() < deadline) await page.waitForTimeout(100);
  expect(page.workers().length === 0, `${what}: ${page.workers().length} emulator workers are left`);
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
const closingRows = () => goldenRows("closing_mode3");
const afterRows = () => goldenRows("demo_after_command");

// A link of the older form, in the query: the README's contract.
function query(fields) {
  return "?" + new URLSearchParams(fields).toString();
}

async function screenText(page) {
  return (await page.textContent("#screen-text")).split("\n");
}

// The two files a fragment link carries, read as the format is written: a format
// byte, the control file's length in base-128, the control file, the reminder file.
function filesOfFragment(link) {
  const fields = new URLSearchParams(new URL(link).hash.slice(1));
  const packed = zlib.inflateRawSync(Buffer.from(fields.get("files"), "base64url"));
  let length = 0;
  let at = 1;
  for (let shift = 0; ; shift += 7) {
    const byte = packed[at++];
    length += (byte & 0x7f) * 2 ** shift;
    if (!(byte & 0x80)) break;
  }
  return { fields, ctl: packed.subarray(at, at + length), text: packed.subarray(at + length) };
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

async function canvasFrame(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < data.length; i += 32768) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 32768));
    }
    return { width: canvas.width, height: canvas.height, data: btoa(text) };
  });
}

// The canvas as 25 rows of text: each cell is the character whose glyph is nearest
// to the cell's pixels in its foreground colour. Only the rows asked for are read;
// the others come back empty.
async function readCanvas(page, wanted = [...Array(25).keys()]) {
  return readFrame(await canvasFrame(page), wanted);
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

// Polls the frames the page drew until their top rows hold, or fails after the run's
// time.
async function waitForCanvas(page, holds, what) {
  const deadline = Date.now() + runSeconds * 1000;
  let rows = [];
  let seen = await page.evaluate(() => window.topRowFrames.length);
  const secondRows = [];
  while (Date.now() < deadline) {
    const ended = (await state(page)) !== "running";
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

const showsTitle = (rows) => rows[0].slice(0, 70) === afterRows()[0].slice(0, 70);
const showsFinalLine = (rows) => rows[1].slice(0, 54) === afterRows()[1].slice(0, 54);

async function expectClosingScreen(page, what) {
  const text = (await screenText(page)).join("\n");
  expect(text === closingRows().join("\n"), `${what} did not end on the closing screen:\n${text}`);
  const outcome = await page.evaluate(() => document.documentElement.dataset.outcome);
  expect(outcome === "closing", `${what}: the page reads the ending as ${outcome}`);
}

// The share of the screen's box inside the window.
async function screenInView(page) {
  return page.evaluate(() => {
    const box = document.getElementById("screen").getBoundingClientRect();
    const width = Math.max(0, Math.min(box.right, innerWidth) - Math.max(box.left, 0));
    const height = Math.max(0, Math.min(box.bottom, innerHeight) - Math.max(box.top, 0));
    return (width * height) / (box.width * box.height);
  });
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

// ---- One visit, as the figures and the bytes on the wire count it ----

// The page opened on a link that runs the demo on another day, until it is usable
// and until the run has ended: bytes both ways, and the page's own times.
async function visit(context, proxy) {
  const before = proxy.counter.bytes;
  const page = await newPage(context);
  await page.goto(proxy.address + query({ date: "1991-03-08", run: "1" }));
  await waitForState(page, "ended");
  const figures = await page.evaluate(() => window.reradizFigures);
  const bytes = proxy.counter.bytes - before;
  return { page, bytes, figures };
}

// ---- The cases ----

const cases = {
  // Another day: the closing screen, cell for cell, and nothing but its two colours.
  async "other-day"(page, site) {
    await page.goto(site + query({ date: "1991-03-08", run: "1" }));
    await waitForState(page, "ended");
    await expectClosingScreen(page, "a run on another day");
    const colours = (await canvasColours(page)).sort();
    expect(colours.length === 2, `the canvas shows ${colours.length} colours: ${colours.join(" ")}`);
    const rows = await readCanvas(page, [17]);
    expect(rows[17] === closingRows()[17], `the canvas's row 18 reads "${rows[17]}"`);
    expect(/closing screen/.test(await page.textContent("#status")), "the status does not name the closing screen");
  },

  // The demo on its trigger date: the title and the final line while it runs, then the
  // closing screen. The final line stands only until the after-command is done, in
  // less than a frame, so the after-command here is a PAUSE that Ctrl+Break ends.
  async "demo-run"(page, site) {
    const values = demoValues();
    values[3] = "PAUSE>NUL";
    await page.goto(site + query({ date: "1991-03-15", ctl: b64(ctlOf(values)), run: "1" }));
    const rows = await waitForCanvas(page, showsFinalLine, "the final line");
    expect(showsTitle(rows), `row 1 reads "${rows[0]}", not the title`);
    await page.screenshot({ path: path.join(options.out, "web-page.png") });
    await page.click("#break");
    await waitForState(page, "ended");
    await expectClosingScreen(page, "the demo");
  },

  // LF alone after each value: the first value reads to the end of the file.
  async "lf-control"(page, site) {
    const ctl = ctlOf(demoValues(), "\n");
    await page.goto(site + query({ date: "1991-03-15", ctl: b64(ctl), run: "1" }));
    await waitForState(page, "ended");
    const text = (await screenText(page)).join("\n");
    expect(text.includes("Error 62 at pgm-ctr: 60"), `no "Error 62 at pgm-ctr: 60" in:\n${text}`);
    expect((await page.inputValue("#line-ends")) === "lf", "the page does not show LF line ends");
    expect(/run-time error .*Error 62 at pgm-ctr: 60/.test(await page.textContent("#status")),
           "the status does not give the run-time error");
  },

  // The control file and the reminder file in C:\100%, a name with the character a
  // batch file expands: the reminder C:\100%\NOTES.TXT stands below the title and the
  // final line (held by a PAUSE that Ctrl+Break ends).
  async "start-dir"(page, site) {
    const values = demoValues();
    values[0] = "1";
    values[3] = "PAUSE>NUL";
    values[4] = "\\NOTES.TXT";
    await page.goto(site + query({ date: "1991-03-15", dir: "\\100%", ctl: b64(ctlOf(values)),
                                   name: "NOTES.TXT", text: b64(demoText()), run: "1" }));
    await waitForCanvas(page, showsFinalLine, "the final line");
    const rows = await readCanvas(page, [2, 3, 4, 5]);
    const reminder = demoText().toString("latin1").split("\r\n");
    // The cursor blinks at row 3, column 1, where the after-command runs.
    for (let row = 2; row <= 5; ++row) {
      expect(rows[row].slice(1).trimEnd() === reminder[row].slice(1).trimEnd(),
             `row ${row + 1} reads "${rows[row].trimEnd()}", not the reminder's "${reminder[row]}"`);
    }
    await page.click("#break");
    await waitForState(page, "ended");
    await expectClosingScreen(page, "started in \\100%, the run");
  },

  // Ctrl+Break in the countdown ends the run there: no final line, no closing screen,
  // and the page says the run was interrupted.
  async "ctrl-break"(page, site) {
    const values = demoValues();
    values[0] = "60";
    await page.goto(site + query({ date: "1991-03-15", ctl: b64(ctlOf(values)), run: "1" }));
    await waitForCanvas(page, (r) => showsTitle(r) && /^Delaying +\d+ +Seconds/.test(r[1]),
                        "the title and the countdown");
    await page.click("#break");
    await waitForState(page, "ended");
    const rows = await screenText(page);
    expect(showsTitle(rows), `row 1 is not the title: "${rows[0]}"`);
    expect(!rows.join("\n").includes(afterRows()[1].slice(0, 54)), "the final line was written");
    expect(!rows.join("\n").includes(closingRows()[0].trim()), "the closing screen was shown:\n" + rows.join("\n"));
    expect(/interrupted/.test(await page.textContent("#status")), "the status does not say interrupted");
  },

  // Ctrl+Break pressed while DOSBox-X is still starting is kept, and pressed when the
  // batch starts the program, as a typist would, Ctrl and then Break: the program
  // ends at its next polling point, here the first countdown line, interrupted and
  // without the closing screen.
  async "ctrl-break-starting"(page, site) {
    const values = demoValues();
    values[0] = "30";
    await page.goto(site + query({ date: "1991-03-15", ctl: b64(ctlOf(values)) }));
    await waitForUsable(page);
    await page.click("#run");
    await page.click("#break");
    const said = await page.textContent("#status");
    expect(/pressed as soon as RERADIZ.EXE starts/.test(said), `after Ctrl+Break the status says "${said}"`);
    await waitForState(page, "ended");
    const rows = (await screenText(page)).join("\n");
    expect(!rows.includes(closingRows()[0].trim()), "the closing screen was shown:\n" + rows);
    expect(!rows.includes(afterRows()[1].slice(0, 54)), "the final line was written:\n" + rows);
    const outcome = await page.evaluate(() => document.documentElement.dataset.outcome);
    expect(outcome === "interrupted", `the page reads the ending as ${outcome}`);
    expect(/interrupted/.test(await page.textContent("#status")), "the status does not say interrupted");
  },

  // Three runs in one visit, each a fresh emulator ending on its own screen: twice the
  // same files, kept byte for byte as the link gave them (CRs alone, which a text box
  // cannot hold), then other files on another date.
  async "three-runs"(page, site) {
    const crAlone = Buffer.from(demoValues().map((v) => v + "\r").join(""), "latin1");
    const text = Buffer.from("Quarterly\rbackup\r\n", "latin1");
    await page.goto(site + query({ date: "1991-03-08", ctl: b64(crAlone), text: b64(text) }));
    await waitForUsable(page);
    const closing = (t) => t === closingRows().join("\n");
    const runs = [
      { what: "the files of the link", expected: closing },
      { what: "the same files again", expected: closing },
      { what: "LF line ends on the trigger date", expected: (t) => t.includes("Error 62 at pgm-ctr: 60"),
        change: async () => {
          await page.fill("#ctl-text", ctlOf(demoValues(), "\n").toString("latin1"));
          await page.selectOption("#line-ends", "lf");
          await page.fill("#date", "1991-03-15");
        } },
    ];
    for (const [i, entry] of runs.entries()) {
      await entry.change?.();
      await page.click("#run");
      await waitForState(page, "ended");
      const shown = (await screenText(page)).join("\n");
      expect(entry.expected(shown), `run ${i + 1}, ${entry.what}, ended on:\n${shown}`);
      await waitForNoWorkers(page, `after run ${i + 1}`);
    }
  },

  // Stop, and Escape, end a run at once: the worker goes, the screen keeps its last
  // picture, and the next run works.
  async "stop-then-run"(page, site) {
    const values = demoValues();
    values[0] = "60";
    await page.goto(site + query({ date: "1991-03-15", ctl: b64(ctlOf(values)), run: "1" }));
    await waitForCanvas(page, showsTitle, "the title");
    await page.click("#stop");
    await waitForState(page, "stopped", 5);
    expect(/stopped/i.test(await page.textContent("#status")), "the status does not say stopped");
    const picture = (await canvasFrame(page)).data;
    await waitForNoWorkers(page, "after Stop");
    expect((await canvasFrame(page)).data === picture, "the screen changed after Stop");
    expect(showsTitle(await readCanvas(page, [0])), "the screen lost its last picture");
    await page.click("#run");
    await waitForCanvas(page, showsTitle, "the title in the second run");
    await page.keyboard.press("Escape");
    await waitForState(page, "stopped", 5);
    await waitForNoWorkers(page, "after Escape");
    await page.fill("#date", "1991-03-08");
    await page.click("#run");
    await waitForState(page, "ended");
    await expectClosingScreen(page, "the run after two stops");
  },

  // A click on the screen gives it the keys: Enter ends an after-command's PAUSE, and
  // the run goes on to its closing screen.
  async "enter-into-pause"(page, site) {
    const values = demoValues();
    values[0] = "1";
    values[3] = "PAUSE";
    await page.goto(site + query({ date: "1991-03-15", ctl: b64(ctlOf(values)), run: "1" }));
    await waitForCanvas(page, showsFinalLine, "the final line");
    await page.click("#screen");
    await page.keyboard.press("Enter");
    await waitForState(page, "ended", 30);
    await expectClosingScreen(page, "the run after Enter");
  },

  // What the user typed survives a reload, even one straight after the last key;
  // "Reset to the demo" brings the demo back.
  async "reload-keeps-edits"(page, site) {
    await page.goto(site);
    await waitForUsable(page);
    const fields = ["#name", "#dir", "#date", "#text", "#ctl-text", "#line-ends", "#text-line-ends"];
    const demo = {};
    for (const id of fields) demo[id] = await page.inputValue(id);
    await page.check('input[name="ctl-mode"][value="raw"]');
    await page.fill("#ctl-text", "2\n03-09-1991\nN\nECHO \u00e9t\u00e9\n\\DOCS\\PLAN.TXT\n");
    await page.selectOption("#line-ends", "lf");
    await page.fill("#name", "\\DOCS\\PLAN.TXT");
    await page.fill("#text", "Plan \u2502 \u00bd\nline 2\n");
    await page.selectOption("#text-line-ends", "lf");
    await page.fill("#dir", "\\WORK");
    await page.fill("#date", "1991-03-0");
    const typed = {};
    for (const id of fields) typed[id] = await page.inputValue(id);
    for (const wait of [0, 1000]) {
      await page.waitForTimeout(wait);
      await page.reload();
      await waitForReady(page);
      for (const id of fields) {
        const now = await page.inputValue(id);
        expect(now === typed[id], `${wait} ms after the edits a reload gives ${id} "${now}", not "${typed[id]}"`);
      }
      expect((await page.evaluate(() => document.querySelector('input[name="ctl-mode"]:checked').value)) === "raw",
             "the reload left the raw text");
    }
    await page.fill("#date", "1991-03-09");
    await page.waitForFunction(() => document.documentElement.dataset.link === "made");
    await page.reload();
    await waitForReady(page);
    expect((await page.inputValue("#date")) === "1991-03-09", "the date typed last is lost");
    await page.click("#reset");
    await page.reload();
    await waitForReady(page);
    for (const id of fields) {
      expect((await page.inputValue(id)) === demo[id], `after "Reset to the demo" ${id} is not the demo's`);
    }
  },

  // A link made by "Copy link" keeps everything after the "#", deflated; it opens the
  // page with the same files and date.
  async "shared-link"(page, site, context) {
    await page.goto(site);
    await waitForUsable(page);
    await page.check('input[name="ctl-mode"][value="raw"]');
    await page.fill("#ctl-text", "2\n03-09-1991\nN\nECHO \u00e9t\u00e9\n\\DOCS\\PLAN.TXT\n");
    await page.selectOption("#line-ends", "lf");
    await page.fill("#name", "\\DOCS\\PLAN.TXT");
    await page.fill("#text", "Plan \u2502 \u00bd\nline 2\n");
    await page.fill("#dir", "\\WORK");
    await page.fill("#date", "1991-03-09");
    await page.click("#copy-link");
    await page.waitForFunction(() => /copied|Copy the link/.test(document.getElementById("link-status").textContent));
    const link = await page.inputValue("#link");
    expect(new URL(link).search === "", `the link has a query: ${link}`);
    const { fields, ctl, text } = filesOfFragment(link);
    expect(fields.get("dir") === "\\WORK" && fields.get("date") === "1991-03-09", `the link's fields: ${fields}`);
    expect(Buffer.from(ctl).equals(Buffer.from("2\n03-09-1991\nN\nECHO \x82t\x82\n\\DOCS\\PLAN.TXT\n", "latin1")),
           `the link's control file is not the CP437 bytes with LF ends: ${Buffer.from(ctl)}`);
    expect(Buffer.from(text).equals(Buffer.from("Plan \xb3 \xab\r\nline 2\r\n", "latin1")),
           `the link's reminder file is not the CP437 bytes with CR LF ends: ${Buffer.from(text)}`);
    const again = await newPage(context);
    await again.goto(link);
    await waitForUsable(again);
    for (const id of ["#name", "#dir", "#date", "#text", "#line-ends", "#ctl-text"]) {
      const before = await page.inputValue(id);
      const after = await again.inputValue(id);
      expect(before === after, `${id} reopened as "${after}", not "${before}"`);
    }
    expect((await again.inputValue("#link")) === link, "the reopened page makes another link");
    expect(again.url() === link, `the reopened page's address is ${again.url()}`);
  },

  // A long reminder that deflates well makes a link that fits and opens whole; one that
  // does not fit says so and offers the two files instead, byte for byte.
  async "long-link"(page, site) {
    await page.goto(site);
    await waitForUsable(page);
    const line = "Back up the accounts, then the letters, then the drawings.\n";
    const long = line.repeat(Math.ceil(21891 / line.length)).slice(0, 21891);
    const demoLink = await page.inputValue("#link");
    await page.fill("#text", long);
    await page.waitForFunction((before) => document.getElementById("link").value !== before, demoLink);
    const link = await page.inputValue("#link");
    expect(link.length < 16384, `a link of ${link.length} characters`);
    expect(Buffer.from(filesOfFragment(link).text).toString("latin1") === long.replace(/\n/g, "\r\n"),
           "the link does not carry the long reminder");
    // Bytes that deflate hardly at all: a link of them would be longer than any
    // program passes on whole.
    let x = 7;
    const noise = Array.from({ length: 30000 }, () => {
      x = (Math.imul(x, 1103515245) + 12345) >>> 0;
      return cp437.screenGlyphs[32 + ((x >>> 24) % 224)];
    }).join("");
    await page.fill("#text", noise);
    await page.waitForFunction(() => document.documentElement.dataset.link === "too-long");
    const said = await page.textContent("#link-status");
    expect(/characters long.*download the two files/.test(said), `for a long link the page says "${said}"`);
    expect((await page.inputValue("#link")) === "", "a link too long is offered all the same");
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download-text")]);
    const bytes = fs.readFileSync(await download.path());
    expect(bytes.equals(cp437.encodeCp437(noise).bytes), "the downloaded reminder file is not its bytes");
  },

  // Bad links and bad values: a message that says what and where, no emulator started,
  // and the page stays usable.
  async "bad-input"(page, site) {
    const bad = [
      ["?dir=%5C%C3%28&run=1", /dir \(the start directory\): %C3%28 at character 4 is not UTF-8/],
      ["?ctl=not*base64&run=1", /ctl \(RERADIZ.CTL\): "\*" at character 4 is not base64url/],
      ["?text=abcde&run=1", /text \(the reminder file\): it ends one character after a whole byte/],
      ["?date=1979-12-31&run=1", /1980 to 2099/],
      ["?name=LONGFILENAME.TXT&run=1", /not an 8.3 name DOS can have: "LONGFILENAME" has 12 characters/],
      ["?dir=%5CWO%20RK&run=1", /start directory .*" " at character 4/],
      ["#files=AAAA&run=1", /files: it is not deflated data/],
    ];
    for (const [link, message] of bad) {
      await page.goto(site + link);
      await waitForUsable(page);
      const said = await page.textContent("#messages");
      expect(message.test(said), `${link}: the page said "${said}"`);
      expect((await state(page)) === "idle", `${link}: the page ran anyway`);
      expect(page.workers().length === 0, `${link}: an emulator started`);
      expect(!(await page.isDisabled("#run")), `${link}: Run is disabled`);
    }
    const typed = [
      ["#date", "1991-13-01", /not a day of the calendar/],
      ["#dir", "\\A B", /" " at character 3: DOS takes no such character/],
      ["#name", "NOTES.TEXT", /"TEXT" has 4 characters/],
      ["#name", "\u20acT.TXT", /code page 437 has no such character/],
    ];
    for (const [id, value, message] of typed) {
      await page.goto(site);
      await waitForUsable(page);
      await page.fill(id, value);
      await page.click("#run");
      const said = await page.textContent("#messages");
      expect(message.test(said), `${id} "${value}": the page said "${said}"`);
      expect((await state(page)) === "idle", `${id} "${value}": the page ran anyway`);
      expect(page.workers().length === 0, `${id} "${value}": an emulator started`);
    }
    await page.click("#reset");
    await page.fill("#date", "1991-03-08");
    await page.waitForFunction(() => document.getElementById("messages").textContent === "");
    await page.click("#run");
    await waitForState(page, "ended");
  },

  // #messages is an assertive alert: it changes when what it says changes, and not at
  // each key that leaves the same problem standing.
  async messages(page, site) {
    await page.goto(site);
    await waitForUsable(page);
    await page.evaluate(() => {
      window.messageChanges = 0;
      new MutationObserver(() => ++window.messageChanges)
        .observe(document.getElementById("messages"), { childList: true, subtree: true, characterData: true });
    });
    const changes = () => page.evaluate(() => window.messageChanges);
    const settle = () => page.waitForTimeout(600);
    await page.fill("#date", "1991-13-01");
    await settle();
    expect((await changes()) === 1, `a bad date changed the messages ${await changes()} times`);
    await page.click("#text");
    await page.keyboard.type(" more words", { delay: 20 });
    await page.click("#dir");
    await page.keyboard.type("X", { delay: 20 });
    await page.keyboard.press("Backspace");
    await settle();
    expect((await changes()) === 1, `typing elsewhere changed the messages ${(await changes()) - 1} more times`);
    await page.fill("#date", "1991-03-08");
    await settle();
    expect((await changes()) === 2, "putting the date right did not clear the message once");
    expect((await page.textContent("#messages")) === "", "a message stands after the date is right");
  },

  // The wasm checker says what the native one says, for the same files, directory and
  // date, names in code page 437 beyond ASCII included.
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
      { date: "1991-03-15", dir: "\\", ctl: ctlOf([...values.slice(0, 4), "\x90T.TXT"]), name: "\u00c9T.TXT",
        text: Buffer.from("\u00e9t\u00e9\r\n"), said: /The reminder file C:\\\u00c9T.TXT exists./ },
      { date: "1991-03-15", dir: "\\", ctl: ctlOf([...values.slice(0, 4), "\x90T.TXT"]), name: "\u00e9t.txt",
        text: Buffer.from("x\r\n"), said: /C:\\\u00c9T.TXT does not exist: the drive has "\u00e9T.TXT"/ },
    ];
    for (const entry of table) {
      await page.goto(site + query({ date: entry.date, dir: entry.dir, ctl: b64(entry.ctl),
                                     name: entry.name, text: b64(entry.text) }));
      const shown = await pageCheck(page);
      const dirPath = entry.dir.slice(1);
      // A name with a path from the root goes there, any other into the start
      // directory; DOS makes capitals of a to z only.
      const name = entry.name.replace(/[a-z]/g, (c) => c.toUpperCase());
      const reminderPath = name.startsWith("\\") ? name.slice(1) : path.join(dirPath, name);
      const files = new Map([[path.join(dirPath, "RERADIZ.CTL"), entry.ctl],
                             [reminderPath.split("\\").join("/"), entry.text]]);
      const native = nativeCheck(files, entry.dir, entry.date);
      expect(shown === native.text,
             `${entry.date} ${entry.dir}: the page's checker says\n${shown}\nthe native one\n${native.text}`);
      expect(native.text.length > 0, "the native checker said nothing");
      if (entry.said) expect(entry.said.test(shown), `${entry.name}: the checker says\n${shown}`);
      const code = await page.getAttribute("#check", "data-exit-code");
      expect(code === String(native.code),
             `${entry.date} ${entry.dir}: the page's checker ends with ${code}, the native one with ${native.code}`);
    }
  },

  // The checker follows each edit without a Run, and each place it names shows that
  // line and column of RERADIZ.CTL.
  async "checker-follows-edits"(page, site) {
    await page.goto(site);
    await waitForUsable(page);
    await page.fill("#run-after", "n");
    await page.waitForFunction(() => /runafter-almost-n/.test(document.getElementById("check").textContent), null,
                               { timeout: 10000 });
    expect((await state(page)) === "idle", "the edit started a run");
    await page.click('#check button.place[data-line="3"][data-column="1"]');
    expect((await page.evaluate(() => document.activeElement.id)) === "run-after",
           "line 3 is not shown in the box of the third value");
    await page.check('input[name="ctl-mode"][value="raw"]');
    await page.fill("#ctl-text", "5\n03-15-1991\nY\nECHO\n\"NOTES.TXT\n");
    await page.waitForFunction(() => /stray-quote/.test(document.getElementById("check").textContent), null,
                               { timeout: 10000 });
    const place = page.locator("#check button.place", { hasText: "line 5, column 1" }).first();
    await place.click();
    const selection = await page.evaluate(() => {
      const box = document.getElementById("ctl-text");
      return { id: document.activeElement.id, text: box.value.slice(box.selectionStart, box.selectionEnd),
               before: box.value.slice(0, box.selectionStart) };
    });
    expect(selection.id === "ctl-text" && selection.before === "5\n03-15-1991\nY\nECHO\n" && selection.text === "\"",
           `line 5, column 1 selects ${JSON.stringify(selection)}`);
  },

  // Files opened from the chooser or dropped on the page come in byte for byte, lone
  // CRs and code page 437 included, and download back the same.
  async "open-and-download"(page, site) {
    await page.goto(site);
    await waitForUsable(page);
    const ctl = Buffer.from("5\r\n03-15-1991\r\nN\r\nECHO\r\nDOCS\\PLAN.TXT\r\n", "latin1");
    const plan = Buffer.from("Plan \xb3 \xab\r\nA CR alone\rhere\n\x1a", "latin1");
    await page.setInputFiles("#open-files", [
      { name: "RERADIZ.CTL", mimeType: "application/octet-stream", buffer: ctl },
      { name: "plan.txt", mimeType: "text/plain", buffer: plan },
    ]);
    await page.waitForFunction(() => document.getElementById("name").value !== "NOTES.TXT");
    expect((await page.inputValue("#name")) === "DOCS\\PLAN.TXT",
           `the reminder file is named "${await page.inputValue("#name")}", not as the control file names it`);
    expect((await page.inputValue("#reminder-file")) === "DOCS\\PLAN.TXT", "the control file is not in the boxes");
    await page.waitForFunction(() => /The reminder file C:\\DOCS\\PLAN.TXT exists/.test(
      document.getElementById("check").textContent), null, { timeout: 10000 });
    for (const [button, bytes] of [["#download-ctl", ctl], ["#download-text", plan]]) {
      const [download] = await Promise.all([page.waitForEvent("download"), page.click(button)]);
      const got = fs.readFileSync(await download.path());
      expect(got.equals(bytes), `${download.suggestedFilename()} comes back as ${JSON.stringify(got.toString("latin1"))}`);
    }
    // Dropped: a reminder file alone, with a name DOS cannot have.
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array([0x68, 0x69, 0x0d, 0x0a])], "reminder notes.txt"));
      document.getElementById("text").dispatchEvent(new DragEvent("drop", { dataTransfer: data, bubbles: true,
                                                                             cancelable: true }));
    });
    await page.waitForFunction(() => document.getElementById("text").value === "hi\n");
    const said = await page.textContent("#messages");
    expect(/not an 8.3 name DOS can have: " " at character 9/.test(said), `for a dropped long name the page says "${said}"`);
  },

  // Without the checker's wasm the page says so and runs the program all the same.
  async "without-checker"(page, site) {
    await page.goto(site + query({ date: "1991-03-08", run: "1" }));
    await waitForState(page, "ended");
    await expectClosingScreen(page, "without the checker, the run");
    const said = await page.textContent("#check-status");
    expect(/checker is missing from this site/.test(said), `the page says "${said}" of the checker`);
  },

  // At 1280x800, with the page scrolled to the end of the form, the screen is whole in
  // the window while the run goes on.
  async "screen-in-view"(page, site) {
    const values = demoValues();
    values[0] = "60";
    await page.goto(site + query({ date: "1991-03-15", ctl: b64(ctlOf(values)) }));
    await waitForUsable(page);
    await page.locator("#run").scrollIntoViewIfNeeded();
    await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
    await page.click("#run");
    await waitForCanvas(page, showsTitle, "the title");
    await page.waitForTimeout(1500);
    const share = await screenInView(page);
    expect(share > 0.99, `${(share * 100).toFixed(0)} % of the screen is in the window during the run`);
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.waitForTimeout(200);
    const atTop = await screenInView(page);
    expect(atTop > 0.99, `scrolled to the top, ${(atTop * 100).toFixed(0)} % of the screen is in the window`);
  },

  // On a 390 px phone the page is one column with no sideways scroll, before, during and
  // after a run, and the screen is in view while the run goes on.
  async phone(page, site) {
    const values = demoValues();
    values[0] = "3";
    values[3] = "PAUSE>NUL";
    await page.goto(site + query({ date: "1991-03-15", ctl: b64(ctlOf(values)) }));
    await waitForUsable(page);
    const width = () => page.evaluate(() => document.documentElement.scrollWidth);
    const columns = () => page.evaluate(() => getComputedStyle(document.querySelector("main"))
                                          .gridTemplateColumns.split(" ").length);
    expect((await width()) <= phone.width, `before a run the page is ${await width()} px wide`);
    expect((await columns()) === 1, `the page has ${await columns()} columns`);
    await page.click("#run");
    await waitForCanvas(page, showsTitle, "the title");
    expect((await width()) <= phone.width, `during a run the page is ${await width()} px wide`);
    const share = await screenInView(page);
    expect(share > 0.99, `${(share * 100).toFixed(0)} % of the screen is in the window during the run`);
    await waitForCanvas(page, showsFinalLine, "the final line");
    await page.click("#break");
    await waitForState(page, "ended");
    expect((await width()) <= phone.width, `after a run the page is ${await width()} px wide`);
  },

  // While the emulator loads, a bar shows the bytes and the percent.
  async progress(page, site) {
    await page.addInitScript(() => {
      window.loadTexts = [];
      new MutationObserver(() => {
        const text = document.getElementById("load-text")?.textContent;
        if (text && window.loadTexts.at(-1) !== text) window.loadTexts.push(text);
      }).observe(document, { childList: true, subtree: true, characterData: true });
    });
    await page.goto(site);
    await page.waitForFunction(() => window.reradizFigures.emulatorLoaded !== undefined, null, { timeout: 60000 });
    const texts = await page.evaluate(() => window.loadTexts);
    const shape = /^Loading the emulator: (\d+\.\d) of (\d+\.\d) MB \((\d+) %\)$/;
    expect(texts.length > 0 && texts.every((t) => shape.test(t)), `the bar said: ${texts.join(" | ")}`);
    const percents = texts.map((t) => Number(shape.exec(t)[3]));
    expect(percents.some((p) => p > 0 && p < 100), `no step between 0 and 100 %: ${percents.join(" ")}`);
    expect(percents.at(-1) === 100, `the bar ends at ${percents.at(-1)} %`);
    expect(await page.isHidden("#loading"), "the bar stays after the emulator has loaded");
  },

  // Bytes on the wire: a first visit that runs the demo moves at most 3.5 MB, a second
  // one at most 300 kB, as the large files come from the browser's cache.
  async "wire-bytes"(page, site, context, proxy) {
    await page.close();
    const first = await visit(context, proxy);
    await first.page.close();
    const second = await visit(context, proxy);
    expect(first.bytes <= firstVisitLimitBytes, `a first visit moves ${first.bytes} bytes`);
    expect(second.bytes <= secondVisitLimitBytes, `a second visit moves ${second.bytes} bytes`);
    await expectClosingScreen(second.page, "the second visit's run");
  },
};

// ---- The figures ----

const seconds = (ms) => `${(ms / 1000).toFixed(2)} s`;

async function figures(context, proxy) {
  const first = await visit(context, proxy);
  await first.page.close();
  const second = await visit(context, proxy);
  // Runs in one visit, with the emulator loaded: three of each, for the spread.
  const runs = async (fields) => {
    const took = [];
    for (let i = 0; i < 3; ++i) {
      await second.page.goto(proxy.address + query({ ...fields, run: "1" }));
      await waitForState(second.page, "ended");
      const f = await second.page.evaluate(() => window.reradizFigures);
      took.push(f.ended - f.runStarted);
    }
    took.sort((a, b) => a - b);
    return `${seconds(took[0])}-${seconds(took.at(-1))}`;
  };
  const run = (f) => seconds(f.ended - f.runStarted);
  const visitLine = (name, v) =>
    `  ${name}: ${v.bytes} bytes on the wire (${(v.bytes / 1e6).toFixed(2)} MB); usable after ` +
    `${seconds(v.figures.usable)}; a run on another day ${run(v.figures)} from Run to the last screen`;
  const lines = [
    `Web page figures (chromium ${context.browser()?.version() ?? ""})`,
    visitLine("first visit", first),
    visitLine("second visit", second),
    `  runs in one visit, the emulator loaded: another day ${await runs({ date: "1991-03-08" })}, ` +
      `the demo's reminder ${await runs({ date: "1991-03-15" })}`,
  ];
  const report = lines.join("\n") + "\n";
  process.stdout.write(report);
  fs.writeFileSync(path.join(options.out, "web-figures.txt"), report);
}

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
  const proxy = await countingProxy(server.address);
  let context = null;
  try {
    context = await openBrowser(work, name === "phone" ? phone : desktop);
    if (options.figures) {
      await figures(context, proxy);
    } else {
      const page = await newPage(context);
      await cases[name](page, proxy.address, context, proxy);
      const problems = context.pages().flatMap((p) => p.problems ?? []);
      expect(problems.length === 0, `the page threw: ${problems.join("; ")}`);
    }
  } finally {
    if (context) await context.close().catch(() => {});
    proxy.close();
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
