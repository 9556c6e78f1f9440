// Fetching the page's large files: scripts, and wasm compiled as it downloads.

export function loadScript(url) {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = url;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${url} did not load`));
    document.head.append(script);
  });
}

// The body of a response read through, its bytes counted as they arrive (after the
// browser has undone any Content-Encoding).
export async function countBody(response, counted) {
  const reader = response.body.getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return;
    counted(value.length);
  }
}

export async function fetchOk(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return response;
}

// A module compiled as it downloads. A host that sends the wasm under another type
// than application/wasm gets it compiled from its bytes.
export async function compileWasm(response) {
  const spare = response.clone();
  try {
    const module = await WebAssembly.compileStreaming(response);
    spare.body.cancel();
    return module;
  } catch {
    return WebAssembly.compile(await spare.arrayBuffer());
  }
}
