// Boots DOSBox-X (the wasm build of the pinned emulators package) headless under
// Node.js, with a folder as drive C:, runs one batch file there and prints one JSON
// object on standard output:
//
//   {"console": what went through DOS's console while the batch ran,
//    "returnCode": the errorlevel the batch left, or null,
//    "files": {"PATH": base64, ...} every file of C: the run created or changed,
//    "cpuType": ..., "wallSeconds": ..., "problem": "" or why the run failed}
//
//   node run-dosbox-x.mjs --modules DIR --drive DIR --batch NAME.BAT
//                         [--cpu 8086|286|386] [--dos 5.00] [--timeout SECONDS]
//                         [--ctrl-break MS [--after TEXT] [--type-before WORD]]
//
// --ctrl-break presses Ctrl+Scroll Lock (scan code 46h with Ctrl held, the PC's
// Ctrl+Break) MS milliseconds after TEXT first went through the console (by default
// the line the runner echoes before the batch starts), after typing WORD.
//
// --help or -h prints the usage; a bad command line gets one line on stderr and exit
// code 2.
// DIR for --modules is the node_modules folder tools/install-deps filled.
import { createRequire } from "node:module";
import fs from "node:fs";
import path from "node:path";

const beginMarker = "[[run begins]]";
const codeMarker = "[[return code ";
const endMarker = "]]";
// Files of the runner's own on drive C:, left out of what the run wrote.
const ladderName = "RCLADDER.BAT";
const ownEntries = new Set([".jsdos", ladderName]);

// The options, with the usage --help prints made of the same table.
const optionTable = [
  ["--modules", "DIR", "the node_modules folder tools/install-deps filled", null],
  ["--drive", "DIR", "the folder that is drive C:", null],
  ["--batch", "NAME.BAT", "the batch file on C: to run", /^[^\\/:]+\.BAT$/i],
  ["--cpu", "8086|286|386", "the processor (default 386)", /^(8086|286|386)$/],
  ["--dos", "MAJOR.MINOR", "the DOS version the shell reports (default 5.00)", /^[1-9]\.[0-9]{1,2}$/],
  ["--timeout", "SECONDS", "how long the batch may take (default 60)", /^[1-9][0-9]{0,3}$/],
  ["--ctrl-break", "MS", "press Ctrl+Break (Ctrl+Scroll Lock) MS ms after --after's text", /^[0-9]{1,6}$/],
  ["--after", "TEXT", "console text that starts the --ctrl-break clock (default: the batch's start)", /^.+$/],
  ["--type-before", "WORD", "letters to type just before Ctrl+Break", /^[a-z]{1,20}$/],
];

// The emulator's key codes: letters are their capitals' character codes.
const keyLeftCtrl = 341;
const keyScrollLock = 281;
const keyGapMs = 60;

function usage() {
  const lines = [
    "usage: node run-dosbox-x.mjs --modules DIR --drive DIR --batch NAME.BAT [options]",
    "Boots DOSBox-X headless with DIR as drive C:, runs the batch and prints one JSON object.",
    "",
    "options:",
  ];
  for (const [name, value, help] of optionTable) lines.push(`  ${`${name} ${value}`.padEnd(24)}${help}`);
  lines.push(`  ${"-h, --help".padEnd(24)}print this and exit`);
  return lines.join("\n") + "\n";
}

class BadUsage extends Error {}

// Returns null when --help or -h was asked for.
function parseArguments(argv) {
  const options = { cpu: "386", dos: "5.00", timeout: "60" };
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === "--help" || argv[i] === "-h") return null;
    const known = optionTable.find(([name]) => name === argv[i]);
    if (!known) {
      throw new BadUsage(argv[i].startsWith("-") ? `unknown option ${argv[i]}` : `unexpected argument ${argv[i]}`);
    }
    const [name, value, , shape] = known;
    if (i + 1 >= argv.length) throw new BadUsage(`${name} needs a value: ${value}`);
    const given = argv[++i];
    if (shape && !shape.test(given)) throw new BadUsage(`${name} wants ${value}: ${given}`);
    options[name.slice(2)] = given;
  }
  for (const required of ["modules", "drive", "batch"]) {
    if (!options[required]) throw new BadUsage(`--${required} is missing`);
  }
  for (const needing of ["after", "type-before"]) {
    if (options[needing] !== undefined && options["ctrl-break"] === undefined) {
      throw new BadUsage(`--${needing} needs --ctrl-break`);
    }
  }
  return options;
}

function filesUnder(root, relative = "") {
  const found = new Map();
  for (const entry of fs.readdirSync(path.join(root, relative), { withFileTypes: true })) {
    const name = relative ? `${relative}/${entry.name}` : entry.name;
    if (entry.isDirectory()) {
      for (const [n, bytes] of filesUnder(root, name)) found.set(n, bytes);
    } else if (entry.isFile()) {
      found.set(name, fs.readFileSync(path.join(root, name)));
    }
  }
  return found;
}

// "if errorlevel N" holds for every code of N or more, so the last one that
// holds, counting upwards, names the code. The shell expands %ERRORLEVEL% in no
// batch, but it does expand a variable of its own.
function ladder() {
  const lines = ["@echo off", "set RCLADDER=none"];
  for (let code = 0; code < 256; ++code) lines.push(`if errorlevel ${code} set RCLADDER=${code}`);
  lines.push(`echo ${codeMarker}%RCLADDER%${endMarker}`);
  return lines.join("\r\n") + "\r\n";
}

// A long [autoexec] crashes this build at boot, so it only hands over to batches.
function configuration(options) {
  return [
    "[dosbox]", "machine=svga_s3", "memsize=16",
    "[cpu]", "core=normal", `cputype=${options.cpu}`, "cycles=auto",
    "[dos]", `ver=${options.dos}`,
    "[mixer]", "nosound=true",
    "[speaker]", "pcspeaker=false",
    "[autoexec]", "@echo off", "mount c .", "c:",
    `echo ${beginMarker}`,
    `call C:\\${options.batch}`,
    `call C:\\${ladderName}`,
    "",
  ].join("\n");
}

async function driveFiles(ci, node, prefix, out) {
  for (const child of node.nodes ?? []) {
    const name = prefix ? `${prefix}/${child.name}` : child.name;
    if (!prefix && ownEntries.has(child.name)) continue;
    if (child.nodes === null) out.set(name, Buffer.from(await ci.fsReadFile(name)));
    else await driveFiles(ci, child, name, out);
  }
  return out;
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// One key at a time, each held a while, as a typist would: the emulator reads its
// key events in its own time.
async function pressKeys(ci, word) {
  for (const letter of word.toUpperCase()) {
    ci.sendKeyEvent(letter.charCodeAt(0), true);
    await pause(keyGapMs);
    ci.sendKeyEvent(letter.charCodeAt(0), false);
    await pause(keyGapMs);
  }
  ci.sendKeyEvent(keyLeftCtrl, true);
  await pause(keyGapMs);
  ci.sendKeyEvent(keyScrollLock, true);
  await pause(keyGapMs);
  ci.sendKeyEvent(keyScrollLock, false);
  await pause(keyGapMs);
  ci.sendKeyEvent(keyLeftCtrl, false);
}

async function run(options) {
  const require = createRequire(path.join(path.resolve(options.modules), "index.js"));
  require("emulators");
  const emulators = globalThis.emulators;
  emulators.pathPrefix = path.join(path.dirname(require.resolve("emulators")), "/");

  const given = filesUnder(options.drive);
  const init = [{ dosboxConf: configuration(options), jsdosConf: { version: "8" } }];
  for (const [name, bytes] of given) init.push({ path: name, contents: new Uint8Array(bytes) });
  init.push({ path: ladderName, contents: new TextEncoder().encode(ladder()) });

  const started = Date.now();
  const ci = await emulators.dosboxXNode(init);
  const result = { console: "", returnCode: null, files: {}, cpuType: options.cpu, problem: "" };
  let printed = "";
  let keysPending = options["ctrl-break"] !== undefined;
  const keysAfter = options.after ?? beginMarker;
  let keysDone = Promise.resolve();
  const finished = new Promise((resolve) => {
    ci.events().onStdout((text) => {
      printed += text;
      if (keysPending && printed.includes(keysAfter)) {
        keysPending = false;
        keysDone = pause(Number(options["ctrl-break"])).then(() => pressKeys(ci, options["type-before"] ?? ""));
      }
      if (printed.indexOf(endMarker, printed.indexOf(codeMarker)) > printed.indexOf(codeMarker) &&
          printed.includes(codeMarker)) {
        resolve(true);
      }
    });
    setTimeout(() => resolve(false), Number(options.timeout) * 1000);
  });
  const ended = await finished;
  await keysDone;
  if (ended && keysPending) result.problem = `the console never showed ${keysAfter}, so Ctrl+Break was not pressed`;
  const begin = printed.indexOf(beginMarker);
  const code = printed.lastIndexOf(codeMarker);
  if (!ended) {
    result.problem ||= `the batch did not end within ${options.timeout} s`;
    result.console = begin < 0 ? printed : printed.slice(begin + beginMarker.length);
  } else {
    // The shell ends each echoed line with CR LF.
    result.console = printed.slice(begin + beginMarker.length + 2, code);
    const value = printed.slice(code + codeMarker.length, printed.indexOf(endMarker, code));
    result.returnCode = /^[0-9]+$/.test(value) ? Number(value) : null;
    const left = await driveFiles(ci, await ci.fsTree(), "", new Map());
    for (const [name, bytes] of left) {
      const before = given.get(name);
      if (!before || !before.equals(bytes)) result.files[name] = bytes.toString("base64");
    }
  }
  result.wallSeconds = (Date.now() - started) / 1000;
  await Promise.race([ci.exit(), new Promise((r) => setTimeout(r, 2000))]);
  return result;
}

let options;
try {
  options = parseArguments(process.argv.slice(2));
} catch (error) {
  if (!(error instanceof BadUsage)) throw error;
  process.stderr.write(`run-dosbox-x.mjs: ${error.message}\n`);
  process.exit(2);
}
if (options === null) {
  process.stdout.write(usage(), () => process.exit(0));
} else {
  let output;
  try {
    output = await run(options);
  } catch (error) {
    output = { console: "", returnCode: null, files: {}, problem: String(error?.stack ?? error) };
  }
  process.stdout.write(JSON.stringify(output) + "\n", () => process.exit(output.problem ? 1 : 0));
}
