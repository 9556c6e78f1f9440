// Writes the web page's static site.
//
//   node build-site.mjs --out DIR --stamp FILE --page SOURCE... --file DEST=SOURCE...
//                       --hashed FOLDER=SOURCE,SOURCE... --about KEY=VALUE...
//
// --page files go to the top of the site; --file copies one file to DEST; each
// --hashed group goes into FOLDER/<hash>/, named by the first 16 hex digits of the
// SHA-256 of its files, so that a host can let browsers keep them for a year (they
// never change under that name) and a new build gets a new name. index.html learns
// the hashed folders, the sizes of their files and the --about values from the JSON
// this script writes into its <script id="site">.
//
// Beside every file of 1 kB or more go a .br and a .gz copy, as hosts that serve
// precompressed files (nginx's brotli_static and gzip_static) expect. A file is
// written only when its bytes change, so its date, and with it the validators a
// host sends, stay as they were, and its copies are made again only with it.
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const compressFromBytes = 1024;
const siteToken = "{{site}}";

function parseArguments(argv) {
  const options = { page: [], file: [], hashed: [], about: [] };
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, "");
    if (!(key in options) && key !== "out" && key !== "stamp") throw new Error(`unknown option ${argv[i]}`);
    if (i + 1 >= argv.length) throw new Error(`${argv[i]} needs a value`);
    if (Array.isArray(options[key])) options[key].push(argv[i + 1]);
    else options[key] = argv[i + 1];
  }
  if (!options.out || !options.stamp) throw new Error("--out and --stamp are needed");
  return options;
}

function split(pair) {
  const at = pair.indexOf("=");
  return [pair.slice(0, at), pair.slice(at + 1)];
}

// Every file the site holds after this build; the rest go.
const kept = new Set();

function writeIfChanged(file, bytes) {
  try {
    if (fs.readFileSync(file).equals(bytes)) return false;
  } catch {
    // not there yet
  }
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, bytes);
  return true;
}

function compressed(bytes) {
  const brotli = zlib.brotliCompressSync(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_LGWIN]: zlib.constants.BROTLI_MAX_WINDOW_BITS,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  });
  return { br: brotli, gz: zlib.gzipSync(bytes, { level: 9 }) };
}

// The file and, from 1 kB, its two copies, written after it so that they are never
// older than it.
function put(file, bytes) {
  kept.add(file);
  if (bytes.length >= compressFromBytes) for (const suffix of [".br", ".gz"]) kept.add(file + suffix);
  const changed = writeIfChanged(file, bytes);
  for (const suffix of [".br", ".gz"]) {
    if (bytes.length < compressFromBytes) fs.rmSync(file + suffix, { force: true });
  }
  if (bytes.length < compressFromBytes) return;
  if (!changed && fs.existsSync(file + ".br") && fs.existsSync(file + ".gz")) return;
  // Each copy under a name of its own until it is whole, so that a build cut short
  // leaves no half copy to be taken for a whole one.
  const copies = compressed(bytes);
  for (const [suffix, copy] of [[".br", copies.br], [".gz", copies.gz]]) {
    fs.writeFileSync(file + suffix + ".tmp", copy);
    fs.renameSync(file + suffix + ".tmp", file + suffix);
  }
}

function putHashed(out, folder, sources) {
  const hash = crypto.createHash("sha256");
  const files = sources.map((source) => {
    const bytes = fs.readFileSync(source);
    hash.update(path.basename(source)).update("\0").update(bytes);
    return { name: path.basename(source), bytes };
  });
  const name = hash.digest("hex").slice(0, 16);
  const at = path.join(out, folder, name);
  // An earlier build's folder is not kept, so the site holds one copy of each file.
  for (const file of files) put(path.join(at, file.name), file.bytes);
  return { folder: `${folder}/${name}/`, sizes: Object.fromEntries(files.map((f) => [f.name, f.bytes.length])) };
}

function main() {
  const options = parseArguments(process.argv.slice(2));
  const out = path.resolve(options.out);
  const site = { about: Object.fromEntries(options.about.map(split)) };
  for (const group of options.hashed) {
    const [folder, sources] = split(group);
    site[folder] = putHashed(out, folder, sources.split(","));
  }
  for (const pair of options.file) {
    const [dest, source] = split(pair);
    put(path.join(out, dest), fs.readFileSync(source));
  }
  for (const source of options.page) {
    let bytes = fs.readFileSync(source);
    if (path.basename(source) === "index.html") {
      const text = bytes.toString("utf8");
      if (!text.includes(siteToken)) throw new Error(`${source} has no ${siteToken}`);
      // The JSON sits inside a <script>: no "<" in it may end that element early.
      bytes = Buffer.from(text.replace(siteToken, JSON.stringify(site).replace(/</g, "\\u003c")));
    }
    put(path.join(out, path.basename(source)), bytes);
  }
  prune(out);
  fs.writeFileSync(options.stamp, "");
}

function prune(folder) {
  for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
    const at = path.join(folder, entry.name);
    if (kept.has(at)) continue;
    if (entry.isDirectory()) {
      prune(at);
      if (fs.readdirSync(at).length === 0) fs.rmSync(at, { recursive: true });
    } else {
      fs.rmSync(at);
    }
  }
}

main();
