// The PC: DOSBox-X from the emulators package, loaded once per visit, and a fresh
// emulator in a worker of its own for each run, so that no run can see another's
// state and a stopped run is gone with its worker.
import { dosboxConfiguration, programReturned, programStarts, runBatch, screenFile } from "./batch.js";
import { encodeCp437 } from "./cp437.js";
import { keyLeftCtrl, keyPause } from "./keys.js";
import { compileWasm, countBody, fetchOk, loadScript } from "./load.js";

// A key held this long is one the emulator reads in its own time.
const keyHoldMs = 60;
// How long a stopped emulator has to end its worker itself before the page ends it.
const exitGraceMs = 2000;
// DOSBox-X is ready in well under a second; one that is not ready by then never will
// be (a panic while it takes its files leaves it waiting).
const startLimitMs = 30000;

let loading = null;

// Loads emulators.js and DOSBox-X's wasm and worker script from the site's folder
// for them; onProgress(bytes, totalBytes) follows the download. Once per visit: later
// calls get the same promise, unless the load failed.
export function loadEmulator(folder, sizes, onProgress) {
  if (loading) return loading;
  loading = (async () => {
    const total = sizes["wdosbox-x.wasm"] + sizes["wdosbox-x.js"] + sizes["emulators.js"];
    let received = 0;
    const counted = (bytes) => {
      received += bytes;
      onProgress(Math.min(received, total), total);
    };
    onProgress(0, total);
    const script = loadScript(folder + "emulators.js").then(() => counted(sizes["emulators.js"]));
    // The wasm is compiled while it downloads, from the response itself, so that the
    // browser can keep the compiled code beside its cached copy; a copy of the
    // response is read only to count.
    const wasm = fetchOk(folder + "wdosbox-x.wasm").then(async (response) => {
      const counting = countBody(response.clone(), counted);
      const module = await compileWasm(response);
      await counting;
      return module;
    });
    // The worker's script: fetched now, so that each run's worker takes it from the
    // browser's cache.
    const worker = fetchOk(folder + "wdosbox-x.js").then((response) => countBody(response, counted));
    const [module] = await Promise.all([wasm, script, worker]);
    // The package keeps each compiled module in window.compiled under its name and
    // fetches and compiles one itself only when none is there. Each run's worker gets
    // the module; the page never runs DOSBox-X itself.
    window.compiled.WDOSBOXX = Promise.resolve({
      wasmModule: module,
      instantiate: () => Promise.reject(new Error("DOSBox-X runs in a worker only")),
    });
    globalThis.emulators.pathPrefix = new URL(folder, location.href).href;
  })();
  loading.catch(() => (loading = null));
  return loading;
}

function drawFrame(canvas, context, width, height, rgb, rgba) {
  if (!width || !height) return false;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const image = context.createImageData(width, height);
  if (rgba) {
    image.data.set(rgba.subarray(0, width * height * 4));
    for (let j = 3; j < image.data.length; j += 4) image.data[j] = 255;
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
  context.putImageData(image, 0, 0);
  return true;
}

// One run of RERADIZ.EXE on drive C: in a new emulator.
//   files: Map of path below C:\ ("WORK/RERADIZ.CTL") to bytes
//   programs: {"RERADIZ.EXE": bytes, "SNAP86.EXE": bytes}; batch: WEBRUN.BAT's text
//   canvas: where the screen is drawn; events: {onFirstFrame, onProgramStarts}
// ended resolves with {ending: "returned", screen} when the batch is past the program,
// {ending: "stopped"} after stop(), or {ending: "failed", problem}.
export class Run {
  constructor({ files, programs, batch, canvas, events = {} }) {
    this.canvas = canvas;
    this.events = events;
    this.ci = null;
    this.finished = false;
    this.programStarted = false;
    this.breakPending = false;
    this.breakPressed = false;
    this.ended = new Promise((resolve) => (this.finish = (result) => {
      if (this.finished) return;
      this.finished = true;
      resolve(result);
    }));
    this.start(files, programs, batch).catch((error) => this.finish({ ending: "failed", problem: error.message ?? String(error) }));
  }

  async start(files, programs, batch) {
    // Each run gets copies: the emulator takes over the buffers it is given.
    const init = [{ dosboxConf: dosboxConfiguration(), jsdosConf: { version: "8" } }];
    for (const [path, bytes] of files) init.push({ path, contents: new Uint8Array(bytes) });
    for (const [name, bytes] of Object.entries(programs)) init.push({ path: name, contents: new Uint8Array(bytes) });
    init.push({ path: runBatch, contents: encodeCp437(batch).bytes });
    let timer;
    const late = new Promise((resolve, reject) => {
      timer = setTimeout(() => reject(new Error(`DOSBox-X did not start within ${startLimitMs / 1000} s`)), startLimitMs);
    });
    const starting = globalThis.emulators.dosboxXWorker(init);
    starting.then((ci) => this.finished && this.tearDown(ci), () => {});
    const ci = await Promise.race([starting, late]).finally(() => clearTimeout(timer));
    if (this.finished) return;
    this.ci = ci;
    const context = this.canvas.getContext("2d", { willReadFrequently: true });
    let framed = false;
    ci.events().onFrame((rgb, rgba) => {
      if (this.finished) return;
      if (drawFrame(this.canvas, context, ci.width(), ci.height(), rgb, rgba) && !framed) {
        framed = true;
        this.events.onFirstFrame?.();
      }
    });
    // A countdown may be long, so there is no time limit: the run ends with the
    // marker the batch writes after the program, or with the emulator's own end or
    // panic.
    let printed = "";
    const returned = new Promise((resolve, reject) => {
      ci.events().onStdout((text) => {
        printed += text;
        if (!this.programStarted && printed.includes(programStarts)) {
          this.programStarted = true;
          this.events.onProgramStarts?.();
          if (this.breakPending) this.pressCtrlBreak();
        }
        if (printed.includes(programReturned)) resolve();
      });
      ci.events().onExit(() => reject(new Error("the emulator stopped")));
      ci.events().onMessage((type, ...args) => {
        if (type === "error" && String(args[0]).startsWith("[panic]")) reject(new Error(String(args[0])));
      });
    });
    await returned;
    if (this.finished) return;
    const screen = await ci.fsReadFile(screenFile);
    // Two more frames, so that the canvas holds the screen the program left.
    await new Promise((resolve) => setTimeout(resolve, 150));
    this.finish({ ending: "returned", screen, breakPressed: this.breakPressed });
    this.tearDown(ci);
  }

  // Ctrl+Break as the PC's keyboard gives it: Ctrl held, then Break, which the
  // keyboard sends as scan code 46h, the code RERADIZ.EXE's keyboard hook takes; the
  // emulator's BIOS takes it too when a command has the keyboard. Pressed before the
  // program has started, it is kept and pressed when the batch starts the program.
  pressCtrlBreak() {
    if (this.finished) return;
    if (!this.ci || !this.programStarted) {
      this.breakPending = true;
      return;
    }
    this.breakPending = false;
    this.breakPressed = true;
    const ci = this.ci;
    const steps = [[keyLeftCtrl, true], [keyPause, true], [keyPause, false], [keyLeftCtrl, false]];
    steps.forEach(([key, pressed], i) => setTimeout(() => !this.finished && ci.sendKeyEvent(key, pressed), i * keyHoldMs));
  }

  // A key of the user's keyboard, pressed or let go; Ctrl+Break through it counts as
  // one the user pressed.
  sendKey(key, pressed, isBreak) {
    if (this.finished || !this.ci) return;
    if (isBreak && pressed) this.breakPressed = true;
    this.ci.sendKeyEvent(key, pressed);
  }

  stop() {
    if (this.finished) return;
    this.finish({ ending: "stopped" });
    if (this.ci) this.tearDown(this.ci);
  }

  // ci.exit() asks the worker to end DOSBox-X and then ends the worker; one that does
  // not answer is ended by the page.
  tearDown(ci) {
    const exited = ci.exit().catch(() => {});
    const late = setTimeout(() => ci.transport?.exit?.(), exitGraceMs);
    exited.then(() => clearTimeout(late));
  }
}
