// WEBRUN.BAT, the batch file the page's PC runs, and the DOSBox-X configuration that
// calls it.
import { checkDate, checkDirectory } from "./names.js";

export const runBatch = "WEBRUN.BAT";
export const screenFile = "SCREEN.BIN";
export const endedFile = "ENDED.TXT";
// Echoed to NUL: the shell passes what it writes to the page too, redirected output
// included, so the page hears these lines without their touching the screen.
export const programStarts = "[[RERADIZ.EXE starts]]";
export const programReturned = "[[RERADIZ.EXE returned]]";

// A batch file expands %NAME% and takes %% for one %; a directory name may hold a %
// (DOS allows it), so each one is doubled. The name check has already refused the
// blank, < > | and the other bytes that would end or redirect the command.
export function batchWord(text) {
  return text.replace(/%/g, "%%");
}

// The date is set through DOS, as the emulator's clock does not follow the host's.
// SNAP86 /K clears the screen; after the program SNAP86 keeps its last screen, and
// the batch then waits for a key without writing on the screen, so that the screen
// stays shown and the emulator stays idle enough to answer the page.
export function batchText({ date, dir }) {
  const problem = checkDate(date) ?? checkDirectory(dir);
  if (problem) throw new Error(problem);
  const [year, month, day] = date.split("-");
  return [
    "@echo off",
    `date ${month}/${day}/${year}`,
    "time 09:00:00",
    "C:\\SNAP86.EXE /K",
    `cd ${batchWord(dir)}`,
    `echo ${programStarts}>NUL`,
    "C:\\RERADIZ.EXE",
    `C:\\SNAP86.EXE C:\\${screenFile}`,
    `echo ${programReturned}>C:\\${endedFile}`,
    "pause>NUL",
    "",
  ].join("\r\n");
}

// A long [autoexec] crashes this build at boot, so it only hands over to the batch.
export function dosboxConfiguration() {
  return [
    "[dosbox]", "machine=svga_s3", "memsize=16",
    "[cpu]", "core=normal", "cputype=386", "cycles=auto",
    "[dos]", "ver=5.00",
    "[mixer]", "nosound=true",
    "[speaker]", "pcspeaker=false",
    "[autoexec]", "@echo off", "mount c .", "c:", `call C:\\${runBatch}`, "",
  ].join("\n");
}
