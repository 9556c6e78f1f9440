// The page: the user's files on a drive C:, RERADIZ.EXE run on them in DOSBox-X, and
// reradiz-check run on the same files. Everything happens in this tab; what the user
// types is kept in this browser and in the address.
import { batchText } from "./batch.js";
import { loadChecker, runChecker } from "./checker.js";
import { editorOf, textBytes, valuesOf, valuesText } from "./edit.js";
import { emulatorKey, isCtrlBreak } from "./keys.js";
import { decodeBase64Url, encodeBase64Url, linkFragment, linkLimit, readLink } from "./link.js";
import { Run, loadEmulator } from "./machine.js";
import { checkDate, checkDirectory, checkFileName, directoryParts, dosUpper, placeFile } from "./names.js";
import { captureText, endingOf } from "./screen.js";

const $ = (id) => document.getElementById(id);
const root = document.documentElement;
const storageKey = "reradiz-page";
// Checks and links wait for a pause in the typing this long.
const editPauseMs = 250;
const valueFields = ["delay", "trigger", "run-after", "after-command", "reminder-file"];
const demoName = "NOTES.TXT";
const demoDate = "1991-03-15";

// What build-site.mjs wrote into the page: the folders of the emulator and the
// checker and the sizes of their files.
const site = (() => {
  try {
    return JSON.parse($("site").textContent);
  } catch {
    return {};
  }
})();

const figures = {};
window.reradizFigures = figures;

// The page's state beside its fields. ctlKept and textKept are a file's bytes as
// they were opened, kept until the user edits that file, as a text box cannot give
// every file back byte for byte.
const page = {
  demo: { ctl: new Uint8Array(), text: new Uint8Array() },
  ctlKept: null,
  textKept: null,
  attempt: null,
  linkProblems: [],
  shownMessages: null,
  editTimer: 0,
  linkNumber: 0,
  checkNumber: 0,
  emulatorReady: false,
};

// ---- What the page says ----

// #messages is an assertive alert: it changes only when what it says changes, so that
// a screen reader does not repeat a problem at every key.
function say(problems) {
  const text = problems.join("\n");
  if (text === page.shownMessages) return;
  page.shownMessages = text;
  $("messages").replaceChildren(...problems.map((problem) => {
    const p = document.createElement("p");
    p.textContent = problem;
    return p;
  }));
}

function status(text) {
  $("status").textContent = text;
}

function setState(state) {
  root.dataset.state = state;
  const running = state === "running";
  $("run").disabled = running;
  $("stop").disabled = !running;
  $("break").disabled = !running;
}

const megabytes = (bytes) => (bytes / 1e6).toFixed(1);

// ---- The files in the form ----

function ctlMode() {
  return document.querySelector('input[name="ctl-mode"]:checked').value;
}

function showCtlMode(mode) {
  document.querySelector(`input[name="ctl-mode"][value="${mode}"]`).checked = true;
  $("ctl-values").hidden = mode !== "values";
  $("ctl-raw").hidden = mode !== "raw";
}

// A control file goes into the five boxes when it is five lines with one kind of line
// end; anything else is shown whole.
function showControlFile(bytes) {
  const editor = editorOf(bytes);
  page.ctlKept = editor.exact ? null : bytes;
  $("ctl-text").value = editor.text;
  $("line-ends").value = editor.lineEnd;
  const five = valuesOf(bytes);
  if (five) valueFields.forEach((id, i) => ($(id).value = five.values[i]));
  showCtlMode(five ? "values" : "raw");
}

function showReminder(bytes) {
  const editor = editorOf(bytes);
  page.textKept = editor.exact ? null : bytes;
  $("text").value = editor.text;
  $("text-line-ends").value = editor.lineEnd;
}

function ctlText() {
  return ctlMode() === "raw" ? $("ctl-text").value : valuesText(valueFields.map((id) => $(id).value));
}

function fileBytes(kept, text, lineEnd, what, problems) {
  if (kept) return kept;
  const made = textBytes(text, lineEnd);
  if (made.bytes) return made.bytes;
  problems.push(`${what}, line ${made.line}, column ${made.column}: code page 437 has no "${made.bad}".`);
  return null;
}

const controlFileBytes = (problems) =>
  fileBytes(page.ctlKept, ctlText(), $("line-ends").value, "RERADIZ.CTL", problems);
const reminderBytes = (problems) =>
  fileBytes(page.textKept, $("text").value, $("text-line-ends").value, "The reminder file", problems);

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
  const ctlPath = [...directoryParts(dir), "RERADIZ.CTL"].join("/");
  files.set(ctlPath, ctl);
  // A reminder file named RERADIZ.CTL is the control file itself.
  const reminderPath = placeFile(dir, name);
  if (reminderPath !== ctlPath) files.set(reminderPath, text);
  return { problems, ctl, text, name, dir, date, files };
}

// ---- Kept in this browser ----

function savedState() {
  const kept = (bytes) => (bytes ? encodeBase64Url(bytes) : null);
  return {
    ctlMode: ctlMode(), values: valueFields.map((id) => $(id).value), ctlText: $("ctl-text").value,
    ctlLineEnd: $("line-ends").value, ctlKept: kept(page.ctlKept), name: $("name").value,
    text: $("text").value, textLineEnd: $("text-line-ends").value, textKept: kept(page.textKept),
    dir: $("dir").value, date: $("date").value,
  };
}

function saveState() {
  try {
    localStorage.setItem(storageKey, JSON.stringify(savedState()));
  } catch {
    $("link-status").textContent =
      "This browser does not keep the files (its storage is full or turned off): download them to keep them.";
  }
}

function restoreState() {
  let saved;
  try {
    saved = JSON.parse(localStorage.getItem(storageKey) ?? "null");
  } catch {
    return false;
  }
  if (!saved || !Array.isArray(saved.values) || saved.values.length !== valueFields.length) return false;
  const bytes = (text) => (typeof text === "string" ? decodeBase64Url(text).bytes ?? null : null);
  valueFields.forEach((id, i) => ($(id).value = String(saved.values[i])));
  for (const [id, key] of [["ctl-text", "ctlText"], ["name", "name"], ["text", "text"], ["dir", "dir"],
                           ["date", "date"], ["line-ends", "ctlLineEnd"], ["text-line-ends", "textLineEnd"]]) {
    $(id).value = String(saved[key] ?? "");
  }
  showCtlMode(saved.ctlMode === "raw" ? "raw" : "values");
  page.ctlKept = bytes(saved.ctlKept);
  page.textKept = bytes(saved.textKept);
  return true;
}

function showDemo() {
  showControlFile(page.demo.ctl);
  showReminder(page.demo.text);
  $("name").value = demoName;
  $("dir").value = "\\";
  $("date").value = demoDate;
}

// ---- The link ----

function addressWithout() {
  return location.pathname;
}

// The link to what the form holds, into #link and, when asked, into the address, so
// that a reload opens the same files. A link too long to pass on is not made.
async function updateLink(inputs, { intoAddress }) {
  const mine = ++page.linkNumber;
  if (inputs.problems.length) {
    $("link").value = "";
    $("link-status").textContent = "No link while the problems above stand.";
    root.dataset.link = "none";
    return;
  }
  const fragment = await linkFragment(inputs);
  if (mine !== page.linkNumber) return;
  const link = location.origin + location.pathname + fragment;
  if (link.length > linkLimit) {
    $("link").value = "";
    $("link-status").textContent =
      `A link to these files would be ${link.length.toLocaleString("en")} characters long, more than the ` +
      `${linkLimit.toLocaleString("en")} that mail and chat programs pass on whole: download the two files instead.`;
    root.dataset.link = "too-long";
    return;
  }
  $("link").value = link;
  $("link-status").textContent = "";
  root.dataset.link = "made";
  if (intoAddress) history.replaceState(null, "", addressWithout() + fragment);
}

// ---- The checker ----

// The report, with each "line N, column M" a button that shows that place in
// RERADIZ.CTL.
function showReport(text) {
  const nodes = [];
  let at = 0;
  for (const match of text.matchAll(/line (\d+), column (\d+)/g)) {
    nodes.push(text.slice(at, match.index));
    const button = document.createElement("button");
    button.type = "button";
    button.className = "place";
    button.textContent = match[0];
    button.dataset.line = match[1];
    button.dataset.column = match[2];
    nodes.push(button);
    at = match.index + match[0].length;
  }
  nodes.push(text.slice(at));
  $("check").replaceChildren(...nodes);
}

// The checker counts lines and columns in the file's bytes: a line ends with LF, CR
// LF or a CR alone, as the text box shows them.
function showPlace(line, column) {
  if (ctlMode() === "values" && line <= valueFields.length) {
    const field = $(valueFields[line - 1]);
    field.focus();
    field.setSelectionRange(column - 1, column);
    return;
  }
  showCtlMode("raw");
  const box = $("ctl-text");
  const lines = box.value.split("\n");
  let offset = 0;
  for (let i = 0; i < line - 1 && i < lines.length; ++i) offset += lines[i].length + 1;
  offset += Math.min(column - 1, (lines[line - 1] ?? "").length);
  box.focus();
  box.setSelectionRange(offset, offset + 1);
}

async function check(inputs) {
  const mine = ++page.checkNumber;
  const done = () => {
    root.dataset.checker = "done";
    if (figures.usable === undefined) {
      figures.usable = performance.now();
      root.dataset.usable = "1";
      preloadEmulator().catch(() => {});
    }
  };
  if (inputs.problems.length) {
    $("check-status").textContent = "The checker waits until the problems above are put right.";
    $("check").replaceChildren();
    delete $("check").dataset.exitCode;
    done();
    return;
  }
  $("check-status").textContent = "Checking...";
  let module;
  try {
    module = await loadChecker(site.check?.folder);
  } catch {
    if (mine !== page.checkNumber) return;
    $("check-status").textContent =
      "The checker is missing from this site: it is built when emscripten is installed.";
    $("check").textContent = "";
    root.dataset.checker = "missing";
    done();
    return;
  }
  const result = await runChecker(module, inputs.files, inputs.dir, inputs.date);
  if (mine !== page.checkNumber) return;
  showReport(result.text);
  $("check").dataset.exitCode = String(result.exitCode);
  $("check-status").textContent =
    (result.exitCode === 0 ? "Reads cleanly; every file it names exists." : `Exit code ${result.exitCode}.`) +
    (result.complaint ? ` ${result.complaint}` : "");
  done();
}

// ---- Edits ----

// Each edit is kept at once, so that a reload a moment later loses nothing; the
// address drops its link until the new one is made. The check and the link follow
// when the typing pauses.
function edited() {
  page.linkProblems = [];
  saveState();
  if (location.hash || location.search) history.replaceState(null, "", addressWithout());
  clearTimeout(page.editTimer);
  page.editTimer = setTimeout(refresh, editPauseMs);
}

async function refresh() {
  clearTimeout(page.editTimer);
  const inputs = readInputs();
  say([...page.linkProblems, ...inputs.problems]);
  check(inputs);
  await updateLink(inputs, { intoAddress: page.linkProblems.length === 0 });
}

// ---- The PC ----

function showProgress(bytes, total) {
  const percent = Math.floor((bytes * 100) / total);
  $("loading").hidden = false;
  $("load-progress").value = percent;
  $("load-text").textContent = `Loading the emulator: ${megabytes(bytes)} of ${megabytes(total)} MB (${percent} %)`;
  if (page.attempt && !page.attempt.run && !page.attempt.stopped) {
    status(`Waiting for the emulator to load: ${percent} %.`);
  }
}

function preloadEmulator() {
  if (!site.emulators) return Promise.reject(new Error("The emulator is missing from this site."));
  return loadEmulator(site.emulators.folder, site.emulators.sizes, showProgress).then(() => {
    $("loading").hidden = true;
    if (!page.emulatorReady) figures.emulatorLoaded = performance.now();
    page.emulatorReady = true;
  }, (error) => {
    $("load-text").textContent = `The emulator did not load: ${error.message}`;
    throw error;
  });
}

async function fetchBytes(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}

// The screen, whole in the window, with the focus, so that the keys go to DOS.
function showScreen() {
  const screen = $("screen");
  screen.scrollIntoView({ block: "nearest", inline: "nearest" });
  screen.focus({ preventScroll: true });
}

const endings = {
  closing: (s) => `RERADIZ.EXE ended on its closing screen after ${s} s.`,
  interrupted: (s) => `RERADIZ.EXE was interrupted by Ctrl+Break after ${s} s: it ended without its closing screen.`,
  error: (s, line) => `RERADIZ.EXE stopped with a run-time error after ${s} s: ${line}.`,
  other: (s) => `RERADIZ.EXE returned to DOS after ${s} s; its last screen is shown.`,
};

async function run() {
  const inputs = readInputs();
  say([...page.linkProblems, ...inputs.problems]);
  if (inputs.problems.length) {
    status("Nothing runs until the problems above are put right.");
    return;
  }
  refresh();
  page.attempt?.run?.stop();
  const attempt = { run: null, stopped: false, breakPending: false };
  page.attempt = attempt;
  setState("running");
  delete root.dataset.outcome;
  $("screen-text").textContent = "";
  showScreen();
  figures.runStarted = performance.now();
  delete figures.firstFrame;
  delete figures.ended;
  try {
    if (!page.emulatorReady) status("Waiting for the emulator to load.");
    await preloadEmulator();
    const [reradiz, snap] = await Promise.all([fetchBytes("dos/RERADIZ.EXE"), fetchBytes("dos/SNAP86.EXE")]);
    if (attempt.stopped) return;
    status("Starting DOSBox-X.");
    attempt.run = new Run({
      files: inputs.files,
      programs: { "RERADIZ.EXE": reradiz, "SNAP86.EXE": snap },
      batch: batchText(inputs),
      canvas: $("screen"),
      events: {
        onFirstFrame: () => {
          figures.firstFrame = performance.now();
          if (!attempt.stopped) status("DOSBox-X is starting RERADIZ.EXE.");
        },
        onProgramStarts: () => !attempt.stopped && status("RERADIZ.EXE is running."),
      },
    });
    if (attempt.breakPending) attempt.run.pressCtrlBreak();
    const result = await attempt.run.ended;
    if (attempt.stopped || page.attempt !== attempt) return;
    if (result.ending === "failed") throw new Error(result.problem);
    figures.ended = performance.now();
    const seconds = ((figures.ended - figures.runStarted) / 1000).toFixed(1);
    const text = captureText(result.screen);
    const ending = endingOf(result.screen, result.breakPressed);
    $("screen-text").textContent = text;
    root.dataset.outcome = ending;
    status(endings[ending](seconds, text.split("\n").find((line) => line.startsWith("Error "))?.trim()));
    setState("ended");
  } catch (error) {
    if (attempt.stopped || page.attempt !== attempt) return;
    attempt.run?.stop();
    say([...page.linkProblems, `The run failed: ${error.message ?? error}`]);
    status("The run failed.");
    setState("failed");
  }
}

function stop() {
  const attempt = page.attempt;
  if (!attempt || attempt.stopped || root.dataset.state !== "running") return;
  attempt.stopped = true;
  attempt.run?.stop();
  status("Stopped. The screen shows its last picture.");
  setState("stopped");
}

function ctrlBreak() {
  const attempt = page.attempt;
  if (!attempt || attempt.stopped || root.dataset.state !== "running") return;
  if (attempt.run) {
    attempt.run.pressCtrlBreak();
  } else {
    attempt.breakPending = true;
  }
  if (!attempt.run?.programStarted) status("Ctrl+Break is pressed as soon as RERADIZ.EXE starts.");
  $("screen").focus({ preventScroll: true });
}

// Keys on the screen go to DOS while a run goes on; Escape stops the run.
const keysDown = new Map();
function sendKey(event, pressed) {
  const key = emulatorKey(event.code);
  const running = page.attempt?.run;
  if (key === undefined || !running || root.dataset.state !== "running") return;
  event.preventDefault();
  if (pressed && event.repeat) return;
  if (pressed) keysDown.set(event.code, key);
  else keysDown.delete(event.code);
  running.sendKey(key, pressed, isCtrlBreak(event.code, event.ctrlKey));
}

function releaseKeys() {
  for (const key of keysDown.values()) page.attempt?.run?.sendKey(key, false, false);
  keysDown.clear();
}

// ---- Files in and out ----

function reminderFileValue() {
  const bytes = controlFileBytes([]);
  return (bytes && valuesOf(bytes)?.values[4]) ?? "";
}

// A RERADIZ.CTL by its name, and a reminder file: the one the control file names, or
// else the first other file. The reminder file takes the name the control file gives
// it, path included, when the names agree.
async function openFiles(list) {
  const files = await Promise.all([...list].map(async (file) => ({
    name: file.name, bytes: new Uint8Array(await file.arrayBuffer()),
  })));
  if (files.length === 0) return;
  const ctl = files.find((file) => dosUpper(file.name) === "RERADIZ.CTL");
  const others = files.filter((file) => file !== ctl);
  if (ctl) showControlFile(ctl.bytes);
  const opened = [];
  if (ctl) opened.push(ctl.name);
  if (others.length) {
    const named = reminderFileValue();
    const namedPart = dosUpper(named.split("\\").pop());
    const match = others.find((file) => dosUpper(file.name) === namedPart);
    const pick = match ?? others[0];
    showReminder(pick.bytes);
    $("name").value = match ? named : pick.name;
    opened.push(pick.name);
    if (others.length > 1) opened.push(`(of ${others.length} other files only ${pick.name} is the reminder file)`);
  }
  status(`Opened ${opened.join(" ")}.`);
  edited();
  await refresh();
}

function download(bytes, name) {
  const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

function reminderDownloadName() {
  const last = $("name").value.trim().replace(/^[Cc]:/, "").split("\\").pop();
  return last || "REMINDER.TXT";
}

// ---- Start ----

function wireEvents() {
  let shownMode = ctlMode();
  for (const radio of document.querySelectorAll('input[name="ctl-mode"]')) {
    radio.addEventListener("change", () => {
      const wanted = ctlMode();
      if (wanted === shownMode) return;
      if (wanted === "raw") {
        $("ctl-text").value = valuesText(valueFields.map((id) => $(id).value));
        showCtlMode("raw");
      } else {
        showCtlMode("raw");
        const bytes = controlFileBytes([]);
        if (bytes) showControlFile(bytes);
        if (ctlMode() !== "values") {
          status("RERADIZ.CTL is not five lines with one kind of line end; it stays as raw text.");
        }
      }
      shownMode = ctlMode();
    });
  }
  const ctlFields = ["ctl-text", "line-ends", ...valueFields];
  for (const id of ctlFields) $(id).addEventListener("input", () => (page.ctlKept = null));
  for (const id of ["text", "text-line-ends"]) $(id).addEventListener("input", () => (page.textKept = null));
  $("line-ends").addEventListener("change", () => (page.ctlKept = null));
  $("text-line-ends").addEventListener("change", () => (page.textKept = null));
  $("inputs").addEventListener("input", (event) => event.target.id !== "open-files" && edited());
  $("inputs").addEventListener("change", (event) => event.target.id !== "open-files" && edited());
  $("inputs").addEventListener("submit", (event) => {
    event.preventDefault();
    run();
  });
  $("stop").addEventListener("click", stop);
  $("break").addEventListener("click", ctrlBreak);
  document.addEventListener("keydown", (event) => {
    if (event.key === "Escape" && root.dataset.state === "running") {
      event.preventDefault();
      stop();
    }
  });
  const screen = $("screen");
  screen.addEventListener("keydown", (event) => sendKey(event, true));
  screen.addEventListener("keyup", (event) => sendKey(event, false));
  screen.addEventListener("blur", releaseKeys);
  screen.addEventListener("pointerdown", () => screen.focus());
  $("check").addEventListener("click", (event) => {
    const place = event.target.closest("button.place");
    if (place) showPlace(Number(place.dataset.line), Number(place.dataset.column));
  });
  $("copy-link").addEventListener("click", async () => {
    await refresh();
    if (!$("link").value) return;
    try {
      await navigator.clipboard.writeText($("link").value);
      $("link-status").textContent = "The link is copied.";
    } catch {
      $("link").select();
      $("link-status").textContent = "Copy the link from the box above.";
    }
  });
  $("open-files").addEventListener("change", (event) => {
    openFiles(event.target.files);
    event.target.value = "";
  });
  document.addEventListener("dragover", (event) => {
    if (!event.dataTransfer?.types.includes("Files")) return;
    event.preventDefault();
    root.dataset.dropping = "1";
  });
  document.addEventListener("dragleave", (event) => {
    if (event.relatedTarget === null) delete root.dataset.dropping;
  });
  document.addEventListener("drop", (event) => {
    if (!event.dataTransfer?.files.length) return;
    event.preventDefault();
    delete root.dataset.dropping;
    openFiles(event.dataTransfer.files);
  });
  $("download-ctl").addEventListener("click", () => {
    const problems = [];
    const bytes = controlFileBytes(problems);
    if (bytes) download(bytes, "RERADIZ.CTL");
    else say(problems);
  });
  $("download-text").addEventListener("click", () => {
    const problems = [];
    const bytes = reminderBytes(problems);
    if (bytes) download(bytes, reminderDownloadName());
    else say(problems);
  });
  $("reset").addEventListener("click", () => {
    showDemo();
    status("The demo is back.");
    edited();
    refresh();
  });
}

async function start() {
  setState("idle");
  if (location.protocol === "file:") {
    say(["Open this page through tools/serve-web: from a file:// address the browser " +
         "cannot fetch the emulator's wasm."]);
  }
  $("emulators-version").textContent = site.about?.emulators ?? "";
  try {
    const [ctl, text] = await Promise.all([fetchBytes("demo/RERADIZ.CTL"), fetchBytes("demo/NOTES.TXT")]);
    page.demo = { ctl, text };
  } catch {
    // The boxes start empty; the page works the same.
  }
  const link = await readLink(location.hash, location.search);
  if (link.given) {
    showDemo();
    const { ctl, text, name, dir, date } = link.values;
    if (ctl) showControlFile(ctl);
    if (text) showReminder(text);
    if (name !== undefined) $("name").value = name;
    if (dir !== undefined) $("dir").value = dir;
    if (date !== undefined) $("date").value = date;
    // What a link brings is kept once the user edits it; until then the files the
    // user typed last stay kept for a visit without a link.
    page.linkProblems = link.problems;
  } else if (!restoreState()) {
    showDemo();
  }
  wireEvents();
  root.dataset.ready = "1";
  const inputs = readInputs();
  say([...page.linkProblems, ...inputs.problems]);
  const runNow = link.run && page.linkProblems.length === 0 && inputs.problems.length === 0;
  if (runNow) run();
  else check(inputs);
  await updateLink(inputs, { intoAddress: page.linkProblems.length === 0 });
}

start();
