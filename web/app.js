// The page: the user's files on a drive C:, RERADIZ.EXE run on them in DOSBox-X, and
// reradiz-check run on the same files. Everything happens in this tab.
import { decodeCp437, encodeCp437, screenText } from "./cp437.js";
import { decodeBase64Url, encodeBase64Url } from "./link.js";
import { checkDate, checkDirectory, checkFileName, placeFile } from "./names.js";

const $ = (id) => document.getElementById(id);
const root = document.documentElement;

// Files of the page's own on drive C:, next to the user's.
const runBatch = "WEBRUN.BAT";
const screenFile = "SCREEN.BIN";
const endedFile = "ENDED.TXT";
const endMarker = "[[RERADIZ.EXE returned]]";

// SNAP86.EXE's capture file: a header, then 25 rows of cell words.
const capture = { videoMode: 10, columns: 12, headerBytes: 2098, rows: 25 };

// The emulator's key codes.
const keyLeftCtrl = 341;
const keyPause = 284;

const figures = {};
window.reradizFigures = figures;

let demo = { ctl: new Uint8Array(), name: "NOTES.TXT", text: new Uint8Array() };
// The files' bytes as a link gave them, kept until the user edits them, since a text
// box cannot hold a lone CR and the reminder's own line ends are part of the trial.
let pristineCtl = null;
let pristineText = null;
let machine = null;

function setState(state) {
  root.dataset.state = state;
  $("run").disabled = state === "running";
  $("break").disabled = state !== "running";
}

function say(problems) {
  const box = $("messages");
  box.replaceChildren();
  for (const problem of problems) {
    const p = document.createElement("p");
    p.textContent = problem;
    box.append(p);
  }
}

function status(text) {
  $("status").textContent = text;
}

function lineEnd() {
  return $("line-ends").value === "lf" ? "\n" : "\r\n";
}

function ctlMode() {
  return document.querySelector('input[name="ctl-mode"]:checked').value;
}

function showCtlMode(mode) {
  document.querySelector(`input[name="ctl-mode"][value="${mode}"]`).checked = true;
  $("ctl-values").hidden = mode !== "values";
  $("ctl-raw").hidden = mode !== "raw";
}

const valueFields = ["delay", "trigger", "run-after", "after-command", "reminder-file"];

// A control file goes into the five boxes when it is five lines with one kind of line
// end; anything else is shown whole.
function showControlFile(bytes) {
  const text = decodeCp437(bytes);
  pristineCtl = bytes;
  $("ctl-text").value = text;
  for (const [end, name] of [["\r\n", "crlf"], ["\n", "lf"]]) {
    const lines = text.split(end);
    const last = lines.pop();
    const strayEnds = lines.some((line) => /[\r\n]/.test(line));
    if (last === "" && lines.length === valueFields.length && !strayEnds) {
      valueFields.forEach((id, i) => ($(id).value = lines[i]));
      $("line-ends").value = name;
      showCtlMode("values");
      return;
    }
  }
  $("line-ends").value = text.includes("\r\n") || !text.includes("\n") ? "crlf" : "lf";
  showCtlMode("raw");
}

function controlFileBytes(problems) {
  if (ctlMode() === "raw" && pristineCtl) return pristineCtl;
  const text =
    ctlMode() === "raw"
      ? $("ctl-text").value.replace(/\r\n|\n/g, lineEnd())
      : valueFields.map((id) => $(id).value + lineEnd()).join("");
  const encoded = encodeCp437(text);
  if (encoded.bad !== undefined) {
    problems.push(`RERADIZ.CTL: code page 437 has no "${encoded.bad}".`);
    return null;
  }
  return encoded.bytes;
}

function reminderBytes(problems) {
  if (pristineText) return pristineText;
  const encoded = encodeCp437($("text").value.replace(/\r\n|\n/g, "\r\n"));
  if (encoded.bad !== undefined) {
    problems.push(`The reminder file: code page 437 has no "${encoded.bad}".`);
    return null;
  }
  return encoded.bytes;
}

// Everything a run and a check need, or the problems that stop them.
function readInputs() {
  const problems = [];
  const ctl = controlFileBytes(problems);
  const text = reminderBytes(problems);
  const name = $("name").value.trim();
  const dir = $("dir").value.trim() || "\\";
  const date = $("date").value.trim();
  for (const problem of [checkFileName(name), checkDirectory(dir), checkDate(date)]) {
    if (problem) problems.push(problem);
  }
  if (problems.length) return { problems };
  const files = new Map();
  const dirPath = dir.toUpperCase().replace(/^\\+/, "").split("\\").filter(Boolean).join("/");
  files.set((dirPath ? dirPath + "/" : "") + "RERADIZ.CTL", ctl);
  const reminderPath = placeFile(dir, name);
  if (reminderPath.toUpperCase() !== files.keys().next().value.toUpperCase()) {
    files.set(reminderPath, text);
  }
  return { problems, ctl, text, name, dir, date, files };
}

function shareLink(inputs) {
  const url = new URL(location.href);
  url.search = "";
  url.hash = "";
  const query = new URLSearchParams();
  query.set("date", inputs.date);
  query.set("dir", inputs.dir);
  query.set("ctl", encodeBase64Url(inputs.ctl));
  query.set("name", inputs.name);
  query.set("text", encodeBase64Url(inputs.text));
  url.search = query.toString();
  return url.toString();
}

function updateLink() {
  const inputs = readInputs();
  $("link").value = inputs.problems.length ? "" : shareLink(inputs);
  return inputs;
}

// ---- The PC ----

function dosboxConfiguration() {
  // A long [autoexec] crashes this build at boot, so it only hands over to a batch.
  return [
    "[dosbox]", "machine=svga_s3", "memsize=16",
    "[cpu]", "core=normal", "cputype=386", "cycles=auto",
    "[dos]", "ver=5.00",
    "[mixer]", "nosound=true",
    "[speaker]", "pcspeaker=false",
    "[autoexec]", "@echo off", "mount c .", "c:", `call C:\\${runBatch}`, "",
  ].join("\n");
}

// The date is set through DOS, as the emulator's clock does not follow the host's.
// SNAP86 /K clears the screen; after the program SNAP86 keeps its last screen, and
// the batch then waits for a key without writing on the screen, so that the screen
// stays shown and the emulator stays idle enough to answer the page.
function batchFor(inputs) {
  const [year, month, day] = inputs.date.split("-");
  return [
    "@echo off",
    `date ${month}/${day}/${year}`,
    "time 09:00:00",
    "C:\\SNAP86.EXE /K",
    `cd ${inputs.dir}`,
    "C:\\RERADIZ.EXE",
    `C:\\SNAP86.EXE C:\\${screenFile}`,
    `echo ${endMarker}>C:\\${endedFile}`,
    "pause>NUL",
    "",
  ].join("\r\n");
}

async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

function drawFrame(canvas, context, width, height, rgb, rgba) {
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const image = context.createImageData(width, height);
  if (rgba) {
    image.data.set(rgba.subarray(0, width * height * 4));
  } else if (rgb) {
    for (let i = 0, j = 0; i < width * height * 3; i += 3, j += 4) {
      image.data[j] = rgb[i];
      image.data[j + 1] = rgb[i + 1];
      image.data[j + 2] = rgb[i + 2];
      image.data[j + 3] = 255;
    }
  } else {
    return false;
  }
  for (let j = 3; j < image.data.length; j += 4) image.data[j] = 255;
  context.putImageData(image, 0, 0);
  return true;
}

function textOfCapture(bytes) {
  const columns = bytes[capture.columns] | (bytes[capture.columns + 1] << 8);
  const lines = [];
  for (let row = 0; row < capture.rows; ++row) {
    const chars = [];
    for (let column = 0; column < columns; ++column) {
      chars.push(bytes[capture.headerBytes + (row * columns + column) * 2]);
    }
    lines.push(screenText(chars));
  }
  return lines.join("\n");
}


async function run() {
  const inputs = updateLink();
  say(inputs.problems);
  if (inputs.problems.length) return;
  if (!globalThis.emulators) {
    say(["The emulator did not load (emulators/emulators.js is missing from this site)."]);
    return;
  }
  setState("running");
  $("screen-text").textContent = "";
  status("Starting DOSBox-X...");
  figures.runStarted = performance.now();
  delete figures.firstFrame;
  delete figures.ended;
  check(inputs);

  let ci = null;
  try {
    const [program, snapshot] = await Promise.all([
      fetchBytes("dos/RERADIZ.EXE"), fetchBytes("dos/SNAP86.EXE"),
    ]);
    const init = [{ dosboxConf: dosboxConfiguration(), jsdosConf: { version: "8" } }];
    for (const [path, bytes] of inputs.files) init.push({ path, contents: bytes });
    init.push({ path: "RERADIZ.EXE", contents: program });
    init.push({ path: "SNAP86.EXE", contents: snapshot });
    init.push({ path: runBatch, contents: encodeCp437(batchFor(inputs)).bytes });
    emulators.pathPrefix = new URL("emulators/", location.href).href;
    ci = await emulators.dosboxXWorker(init);
    machine = ci;
    // The shell passes what it writes to the host as well, redirected output too:
    // the marker reaches the page without touching the screen.
    // A countdown may be long, so there is no time limit: the run ends with the
    // marker, or with the emulator's own end or panic.
    let printed = "";
    const ended = new Promise((resolve) => {
      ci.events().onStdout((text) => {
        printed += text;
        if (printed.includes(endMarker)) resolve("");
      });
      ci.events().onExit(() => resolve("the emulator stopped"));
      ci.events().onMessage((type, ...args) => {
        if (type === "error" && String(args[0]).startsWith("[panic]")) resolve(String(args[0]));
      });
    });
    const canvas = $("screen");
    const context = canvas.getContext("2d", { willReadFrequently: true });
    ci.events().onFrame((rgb, rgba) => {
      if (machine !== ci) return;
      if (drawFrame(canvas, context, ci.width(), ci.height(), rgb, rgba) &&
          figures.firstFrame === undefined) {
        figures.firstFrame = performance.now();
        status("Running RERADIZ.EXE.");
      }
    });
    const failure = await ended;
    if (failure) throw new Error(failure);
    const screen = await ci.fsReadFile(screenFile);
    // Two more frames, so that the canvas holds the screen the program left.
    await new Promise((resolve) => setTimeout(resolve, 150));
    machine = null;
    $("screen-text").textContent = textOfCapture(screen);
    figures.ended = performance.now();
    const seconds = ((figures.ended - figures.runStarted) / 1000).toFixed(1);
    status(`RERADIZ.EXE returned to DOS after ${seconds} s; its last screen is shown.`);
    setState("ended");
  } catch (error) {
    machine = null;
    say([`The run failed: ${error.message ?? error}`]);
    status("The run failed.");
    setState("idle");
  }
  if (ci) ci.exit().catch(() => {});
}

function ctrlBreak() {
  const ci = machine;
  if (!ci) return;
  ci.sendKeyEvent(keyLeftCtrl, true);
  ci.sendKeyEvent(keyPause, true);
  setTimeout(() => {
    ci.sendKeyEvent(keyPause, false);
    ci.sendKeyEvent(keyLeftCtrl, false);
  }, 100);
}

// ---- The checker ----

let checkerLoad = null;

function loadChecker() {
  if (!checkerLoad) {
    checkerLoad = (async () => {
      const wasm = await fetchBytes("check/reradiz-check.wasm");
      await new Promise((resolve, reject) => {
        const script = document.createElement("script");
        script.src = "check/reradiz-check.js";
        script.onload = resolve;
        script.onerror = () => reject(new Error("check/reradiz-check.js is missing"));
        document.head.append(script);
      });
      return wasm;
    })();
  }
  return checkerLoad;
}

let checkNumber = 0;

async function check(inputs) {
  const mine = ++checkNumber;
  $("check-status").textContent = "Checking...";
  let wasm;
  try {
    wasm = await loadChecker();
  } catch {
    $("check-status").textContent =
      "The checker is not part of this site: it is built when emscripten is installed.";
    $("check").textContent = "";
    root.dataset.checker = "missing";
    return;
  }
  const out = [];
  const err = [];
  let code = null;
  try {
    const module = await globalThis.createReradizCheck({
      wasmBinary: wasm,
      noInitialRun: true,
      preRun: [(m) => m.FS.init(null, (c) => c !== null && out.push(c), (c) => c !== null && err.push(c))],
      onExit: (status) => (code = status),
    });
    const fs = module.FS;
    fs.mkdir("/c");
    for (const [path, bytes] of inputs.files) {
      let at = "/c";
      const parts = path.split("/");
      for (const part of parts.slice(0, -1)) {
        at += "/" + part;
        if (!fs.analyzePath(at).exists) fs.mkdir(at);
      }
      fs.writeFile(`${at}/${parts[parts.length - 1]}`, bytes);
    }
    const returned = module.callMain(["/c", "--dir", inputs.dir, "--date", inputs.date]);
    if (code === null) code = returned;
  } catch (error) {
    err.push(...new TextEncoder().encode(String(error?.message ?? error)));
  }
  if (mine !== checkNumber) return;
  const decoder = new TextDecoder();
  $("check").textContent = decoder.decode(Uint8Array.from(out));
  $("check").dataset.exitCode = String(code);
  const complaint = decoder.decode(Uint8Array.from(err)).trim();
  $("check-status").textContent =
    (code === 0 ? "Reads cleanly; every file it names exists." : `Exit code ${code}.`) +
    (complaint ? ` ${complaint}` : "");
  root.dataset.checker = "done";
}

// ---- Start ----

function fillFromQuery() {
  const query = new URLSearchParams(location.search);
  const problems = [];
  const take = (key, decode, apply) => {
    if (!query.has(key)) return false;
    const decoded = decode(query.get(key));
    if (decoded.problem) {
      problems.push(`The link's ${key}: ${decoded.problem}`);
      return false;
    }
    apply(decoded.value);
    return true;
  };
  const bytes = (value) => {
    const decoded = decodeBase64Url(value);
    return decoded.bytes ? { value: decoded.bytes } : { problem: "not base64url." };
  };
  const checked = (check) => (value) => {
    const problem = check(value);
    return problem ? { problem } : { value };
  };
  if (!take("ctl", bytes, showControlFile)) showControlFile(demo.ctl);
  const showText = (value) => {
    $("text").value = decodeCp437(value);
    pristineText = value;
  };
  if (!take("text", bytes, showText)) showText(demo.text);
  take("name", checked(checkFileName), (value) => ($("name").value = value));
  take("dir", checked(checkDirectory), (value) => ($("dir").value = value));
  take("date", checked(checkDate), (value) => ($("date").value = value));
  return { problems, run: query.get("run") === "1" };
}

async function start() {
  setState("idle");
  if (location.protocol === "file:") {
    say(["Open this page through tools/serve-web: from a file:// address the browser " +
         "cannot fetch the emulator's wasm."]);
  }
  try {
    const [ctl, text, about] = await Promise.all([
      fetchBytes("demo/RERADIZ.CTL"), fetchBytes("demo/NOTES.TXT"),
      fetch("about.json").then((r) => r.json()),
    ]);
    demo = { ctl, name: "NOTES.TXT", text };
    $("emulators-version").textContent = about.emulators;
  } catch {
    // The boxes start empty; the page works the same.
  }
  $("name").value = demo.name;
  $("dir").value = "\\";
  $("date").value = "1991-03-15";
  const { problems, run: runNow } = fillFromQuery();
  say(problems);
  updateLink();

  let shownMode = ctlMode();
  for (const radio of document.querySelectorAll('input[name="ctl-mode"]')) {
    radio.addEventListener("change", () => {
      const wanted = ctlMode();
      if (wanted === shownMode) return;
      if (wanted === "raw") {
        // The five values become the file they make.
        const text = valueFields.map((id) => $(id).value + lineEnd()).join("");
        const encoded = encodeCp437(text);
        $("ctl-text").value = text;
        pristineCtl = encoded.bytes ?? null;
        showCtlMode("raw");
      } else {
        showCtlMode("raw");
        const bytes = controlFileBytes([]);
        if (bytes) showControlFile(bytes);
        if (ctlMode() !== "values") {
          say(["RERADIZ.CTL is not five lines with one kind of line end; it stays as raw text."]);
        }
      }
      shownMode = ctlMode();
      updateLink();
    });
  }
  $("ctl-text").addEventListener("input", () => (pristineCtl = null));
  $("text").addEventListener("input", () => (pristineText = null));
  for (const id of valueFields) $(id).addEventListener("input", () => (pristineCtl = null));
  $("line-ends").addEventListener("change", () => (pristineCtl = null));
  $("inputs").addEventListener("input", () => say(updateLink().problems));
  $("inputs").addEventListener("change", () => say(updateLink().problems));
  $("inputs").addEventListener("submit", (event) => {
    event.preventDefault();
    run();
  });
  $("break").addEventListener("click", ctrlBreak);
  $("copy-link").addEventListener("click", async () => {
    const inputs = updateLink();
    say(inputs.problems);
    if (inputs.problems.length) return;
    try {
      await navigator.clipboard.writeText($("link").value);
      status("The link is copied.");
    } catch {
      $("link").select();
      status("Copy the link from the box above.");
    }
  });
  root.dataset.ready = "1";
  if (problems.length === 0 && runNow) run();
  else if (problems.length === 0) check(readInputs());
}

start();
