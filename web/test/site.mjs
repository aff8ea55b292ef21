// The built site served by a small server of its own, and the system's Chromium,
// headless, driven by playwright-core: shared by the page's test and its benchmark.
import { execFileSync } from "node:child_process";
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import path from "node:path";

const contentTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".css": "text/css",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".wasm": "application/wasm",
  ".bmp": "image/bmp",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

function findChromium() {
  if (process.env.CHROMIUM) {
    return process.env.CHROMIUM;
  }
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error("no Chromium found: set CHROMIUM");
}

// Serves `siteDir` on a free port of 127.0.0.1, and `extra` (path -> HTML text) beside
// it; a path it does not have is answered 404 and listed in `missing`.
// Returns {server, origin, missing}.
export async function serveSite(siteDir, extra = {}) {
  const missing = [];
  const server = createServer((request, response) => {
    const url = new URL(request.url, "http://localhost");
    if (url.pathname in extra) {
      response.writeHead(200, { "Content-Type": contentTypes[".html"] });
      response.end(extra[url.pathname]);
      return;
    }
    const file = path.join(siteDir, path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, ""));
    const target = url.pathname.endsWith("/") ? path.join(file, "index.html") : file;
    readFile(target).then(
      (body) => {
        response.writeHead(200, { "Content-Type": contentTypes[path.extname(target)] ?? "application/octet-stream" });
        response.end(body);
      },
      () => {
        missing.push(url.pathname);
        response.writeHead(404);
        response.end();
      },
    );
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { server, origin: `http://127.0.0.1:${server.address().port}`, missing };
}

// Chromium, headless, with nothing of its own going to the network; playwright-core
// from `nodeModules`.
export async function launchChromium(nodeModules) {
  const { chromium } = createRequire(path.join(nodeModules, "index.js"))("playwright-core");
  return chromium.launch({
    executablePath: findChromium(),
    args: [
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}
