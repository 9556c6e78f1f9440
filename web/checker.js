// reradiz-check compiled to wasm, run on the same files as the PC. Its wasm is
// compiled once per visit; each check runs in a fresh instance, since the checker
// ends its run as a program does.
import { compileWasm, fetchOk, loadScript } from "./load.js";

let loading = null;

// The compiled checker from the site's folder for it; rejects when the site has none.
export function loadChecker(folder) {
  if (!loading) {
    loading = (async () => {
      if (!folder) throw new Error("no checker");
      const [module] = await Promise.all([
        fetchOk(folder + "reradiz-check.wasm").then(compileWasm),
        loadScript(folder + "reradiz-check.js"),
      ]);
      return module;
    })();
  }
  return loading;
}

// What the checker says of the files on drive C: ({path below C:\: bytes}) started
// in dir on date: {text, exitCode, complaint}.
export async function runChecker(module, files, dir, date) {
  const out = [];
  const err = [];
  let exitCode = null;
  const instance = await globalThis.createReradizCheck({
    noInitialRun: true,
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(module, imports).then((made) => receive(made, module));
      return {};
    },
    preRun: [(m) => m.FS.init(null, (c) => c !== null && out.push(c), (c) => c !== null && err.push(c))],
    onExit: (code) => (exitCode = code),
  });
  try {
    const fs = instance.FS;
    fs.mkdir("/c");
    for (const [path, bytes] of files) {
      let at = "/c";
      const segments = path.split("/");
      for (const folder of segments.slice(0, -1)) {
        at += "/" + folder;
        if (!fs.analyzePath(at).exists) fs.mkdir(at);
      }
      fs.writeFile(`${at}/${segments[segments.length - 1]}`, bytes);
    }
    const returned = instance.callMain(["/c", "--dir", dir, "--date", date]);
    if (exitCode === null) exitCode = returned;
  } catch (error) {
    err.push(...new TextEncoder().encode(String(error?.message ?? error)));
  }
  const decoder = new TextDecoder();
  return {
    text: decoder.decode(Uint8Array.from(out)),
    exitCode,
    complaint: decoder.decode(Uint8Array.from(err)).trim(),
  };
}
