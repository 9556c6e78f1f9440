// tools/serve-web on a small site of its own: bad requests get 400 and the server
// serves on, nothing outside the site is served, validators give 304, and the .br or
// .gz copy goes to a browser that takes it.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import zlib from "node:zlib";

const tool = path.join(import.meta.dirname, "..", "..", "..", "tools", "serve-web");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "serve-web-test-"));
const site = path.join(work, "site");
const script = "console.log('the page');\n".repeat(200);
let server;
let port;

before(async () => {
  fs.mkdirSync(path.join(site, "sub"), { recursive: true });
  fs.mkdirSync(path.join(site, "emulators", "0123456789abcdef"), { recursive: true });
  fs.writeFileSync(path.join(site, "index.html"), "<p>top</p>\n");
  fs.writeFileSync(path.join(site, "sub", "index.html"), "<p>sub</p>\n");
  fs.writeFileSync(path.join(site, "app.js"), script);
  fs.writeFileSync(path.join(site, "app.js.gz"), zlib.gzipSync(script));
  fs.writeFileSync(path.join(site, "app.js.br"), zlib.brotliCompressSync(script));
  fs.writeFileSync(path.join(site, "only-gz.css"), "p {}\n");
  fs.writeFileSync(path.join(site, "only-gz.css.gz"), zlib.gzipSync("p {}\n"));
  fs.writeFileSync(path.join(site, "emulators", "0123456789abcdef", "x.wasm"), Uint8Array.of(0, 97, 115, 109));
  fs.writeFileSync(path.join(site, ".hidden"), "no\n");
  fs.writeFileSync(path.join(work, "secret.txt"), "outside the site\n");
  fs.symlinkSync(path.join(work, "secret.txt"), path.join(site, "link-out.txt"));
  fs.symlinkSync(work, path.join(site, "dir-out"));
  server = spawn(tool, ["0", "--root", site], { stdio: ["ignore", "pipe", "inherit"] });
  const address = await new Promise((resolve) => server.stdout.once("data", (d) => resolve(String(d))));
  port = Number(new URL(address.trim()).port);
});

after(() => {
  server.kill("SIGTERM");
  fs.rmSync(work, { recursive: true, force: true });
});

function get(target, headers = {}, method = "GET") {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: "127.0.0.1", port, path: target, method, headers }, (response) => {
      const chunks = [];
      response.on("data", (c) => chunks.push(c));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks) }));
    });
    request.on("error", reject);
    request.end();
  });
}

// A request written byte for byte, for the ones an HTTP client will not send.
function raw(text) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, "127.0.0.1", () => socket.end(text));
    let answer = "";
    socket.on("data", (d) => (answer += d));
    socket.on("close", () => resolve(answer));
    socket.on("error", reject);
  });
}

test("bad requests get 400, and the server serves on", async () => {
  for (const target of ["/%E0%A4", "/%", "/%ZZ", "/a%00b", "/..%5C..%5Csecret.txt", "/sub/../index.html",
                        "/./index.html"]) {
    assert.equal((await get(target)).status, 400, target);
    assert.equal((await get("/")).status, 200, `after ${target}`);
  }
  assert.match(await raw("GET /\x01 HTTP/1.1\r\n\r\n"), /^HTTP\/1.1 400/);
  assert.match(await raw("NONSENSE\r\n\r\n"), /^HTTP\/1.1 400/);
  assert.match(await raw("GET http://elsewhere/ HTTP/1.1\r\nHost: x\r\n\r\n"), /^HTTP\/1.1 400/);
  assert.equal((await get("/index.html")).status, 200);
});

test("nothing outside the site is served", async () => {
  for (const target of ["/../secret.txt", "/%2E%2E/secret.txt", "/link-out.txt", "/dir-out/secret.txt",
                        "/dir-out/", "/.hidden", "/sub/../../secret.txt"]) {
    const answer = await get(target);
    assert.ok(answer.status === 400 || answer.status === 404, `${target}: ${answer.status}`);
    assert.ok(!answer.body.toString().includes("outside the site"), target);
  }
});

test("files, folders and methods", async () => {
  const top = await get("/");
  assert.equal(top.body.toString(), "<p>top</p>\n");
  assert.equal(top.headers["content-type"], "text/html; charset=utf-8");
  assert.equal((await get("/sub/")).body.toString(), "<p>sub</p>\n");
  const folder = await get("/sub");
  assert.equal(folder.status, 301);
  assert.equal(folder.headers.location, "/sub/");
  assert.equal((await get("/none.js")).status, 404);
  assert.equal((await get("/index.html?date=1991-03-15")).status, 200);
  const head = await get("/app.js", {}, "HEAD");
  assert.equal(head.status, 200);
  assert.equal(Number(head.headers["content-length"]), script.length);
  assert.equal(head.body.length, 0);
  const post = await get("/", {}, "POST");
  assert.equal(post.status, 405);
  assert.equal(post.headers.allow, "GET, HEAD");
});

test("validators: an ETag and Last-Modified with each file, 304 when the copy is current", async () => {
  const first = await get("/app.js");
  assert.ok(first.headers.etag);
  assert.ok(first.headers["last-modified"]);
  assert.equal(first.headers["cache-control"], "no-cache");
  assert.equal((await get("/app.js", { "If-None-Match": first.headers.etag })).status, 304);
  assert.equal((await get("/app.js", { "If-None-Match": `W/${first.headers.etag}` })).status, 304);
  assert.equal((await get("/app.js", { "If-None-Match": '"other"' })).status, 200);
  assert.equal((await get("/app.js", { "If-Modified-Since": first.headers["last-modified"] })).status, 304);
  assert.equal((await get("/app.js", { "If-Modified-Since": "Tue, 01 Jan 1980 00:00:00 GMT" })).status, 200);
  const hashed = await get("/emulators/0123456789abcdef/x.wasm");
  assert.equal(hashed.headers["content-type"], "application/wasm");
  assert.match(hashed.headers["cache-control"], /max-age=31536000, immutable/);
});

test("the .br or .gz copy to a browser that takes it", async () => {
  const table = [
    ["gzip, deflate, br, zstd", "br"],
    ["gzip", "gzip"],
    ["br;q=0, gzip", "gzip"],
    ["identity", undefined],
    ["", undefined],
  ];
  for (const [acceptEncoding, encoding] of table) {
    const answer = await get("/app.js", { "Accept-Encoding": acceptEncoding });
    assert.equal(answer.headers["content-encoding"], encoding, acceptEncoding);
    assert.equal(answer.headers.vary, "Accept-Encoding");
    assert.equal(answer.headers["content-type"], "text/javascript; charset=utf-8");
    const body = encoding === "br" ? zlib.brotliDecompressSync(answer.body)
               : encoding === "gzip" ? zlib.gunzipSync(answer.body) : answer.body;
    assert.equal(body.toString(), script, acceptEncoding);
  }
  const gz = await get("/only-gz.css", { "Accept-Encoding": "br, gzip" });
  assert.equal(gz.headers["content-encoding"], "gzip");
  const brotli = await get("/app.js", { "Accept-Encoding": "br" });
  const plain = await get("/app.js");
  assert.notEqual(brotli.headers.etag, plain.headers.etag, "two encodings share an ETag");
  assert.equal((await get("/app.js", { "Accept-Encoding": "br", "If-None-Match": brotli.headers.etag })).status, 304);
});
