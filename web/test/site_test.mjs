// The web page in a real browser: the system's Chromium, headless, driven by
// playwright-core, on the built site served by a small server of the test's own.
// The files the page offers must be byte for byte the command line's, as the golden
// sums in examples/expected.sha256 pin them; the refused and inverted sheets are made
// here from the example pictures.
//
// Settings, from the environment (CTest sets them; by hand the defaults fit a web build):
//   SITE_DIR           the built site           (build/web/site)
//   SITE_NODE_MODULES  where npm put playwright-core (build/web/npm/node_modules)
//   CHROMIUM           the browser              (chromium, chromium-browser or google-chrome on PATH)
//   EXAMPLES_DIR       the example pictures     (examples)
//   SCREENSHOT         where to write a picture of the page after icons.bmp (none)
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const siteDir = process.env.SITE_DIR ?? path.join(root, "build/web/site");
const nodeModules = process.env.SITE_NODE_MODULES ?? path.join(root, "build/web/npm/node_modules");
const examplesDir = process.env.EXAMPLES_DIR ?? path.join(root, "examples");
const screenshot = process.env.SCREENSHOT;

const { chromium } = createRequire(path.join(nodeModules, "index.js"))("playwright-core");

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

// ---- Files -----------------------------------------------------------------------

const example = (name) => readFileSync(path.join(examplesDir, name));
const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

// "sum  name" lines, as sha256sum writes them.
const expectedSums = new Map(
  readFileSync(path.join(examplesDir, "expected.sha256"), "utf8")
    .split("\n")
    .filter((line) => line.trim() !== "")
    .map((line) => {
      const [sum, name] = line.trim().split(/\s+\*?/);
      return [name, sum];
    }),
);

const le32 = (bytes, at) => bytes.readUInt32LE(at);

// Colour-table entry i of a BMP with a 40-byte (or longer) header, as "#rrggbb".
function tableColour(bmp, i) {
  const at = 14 + le32(bmp, 14) + 4 * i;
  return "#" + [bmp[at + 2], bmp[at + 1], bmp[at]].map((c) => c.toString(16).padStart(2, "0")).join("");
}

function withField(bytes, offset, value, size) {
  const copy = Buffer.from(bytes);
  if (size === 2) {
    copy.writeUInt16LE(value, offset);
  } else {
    copy.writeInt32LE(value, offset);
  }
  return copy;
}

// The 8-bit sheet's most used pixel index: the paper.
function paperIndex(sheet) {
  const counts = new Array(256).fill(0);
  for (let i = le32(sheet, 10); i < sheet.length; ++i) {
    counts[sheet[i]]++;
  }
  return counts.indexOf(Math.max(...counts));
}

function swapTableEntries(sheet, a, b) {
  const copy = Buffer.from(sheet);
  const table = 14 + le32(sheet, 14);
  for (let k = 0; k < 4; ++k) {
    [copy[table + 4 * a + k], copy[table + 4 * b + k]] = [copy[table + 4 * b + k], copy[table + 4 * a + k]];
  }
  return copy;
}

// The same picture with indices a and b swapped in the pixels and in the table.
function swapIndices(sheet, a, b) {
  const copy = swapTableEntries(sheet, a, b);
  for (let i = le32(sheet, 10); i < copy.length; ++i) {
    copy[i] = copy[i] === a ? b : copy[i] === b ? a : copy[i];
  }
  return copy;
}

// ---- The site and the browser ----------------------------------------------------

const contentTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".css": "text/css",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".wasm": "application/wasm",
};

let server;
let origin;
let browser;
let context;
let page;
const missing = [];
const foreignRequests = [];
const pageErrors = [];

function serveSite(request, response) {
  const url = new URL(request.url, "http://localhost");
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
}

before(async () => {
  server = createServer(serveSite);
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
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
  context = await browser.newContext({ viewport: { width: 1280, height: 900 }, acceptDownloads: true });
  page = await context.newPage();
  page.on("request", (request) => {
    const url = request.url();
    if (!url.startsWith(origin + "/") && !url.startsWith("blob:") && !url.startsWith("data:")) {
      foreignRequests.push(url);
    }
  });
  page.on("pageerror", (error) => pageErrors.push(String(error)));
  await page.goto(origin + "/");
  await page.waitForSelector("#status[data-state='ready']", { timeout: 30000 });
  // Everything after the load runs with the network gone.
  await context.setOffline(true);
});

after(async () => {
  await browser?.close();
  server?.close();
});

// ---- Using the page --------------------------------------------------------------

async function conversions() {
  return Number((await page.getAttribute("#status", "data-run")) ?? 0);
}

async function waitForConversion(done) {
  await page.waitForFunction(
    (previous) => {
      const status = document.getElementById("status");
      return status.dataset.state === "done" && Number(status.dataset.run) > previous;
    },
    done,
    { timeout: 30000 },
  );
}

// Chooses files with the file input: [{name, bytes}].
async function choose(files) {
  const done = await conversions();
  await page.setInputFiles(
    "#file-input",
    files.map(({ name, bytes }) => ({ name, mimeType: "application/octet-stream", buffer: bytes })),
  );
  await waitForConversion(done);
  await page.waitForFunction(() => [...document.querySelectorAll("#results img")].every((img) => img.complete));
}

// Every download link in the results, clicked: [{name, bytes}] in page order.
async function downloadAll() {
  const links = await page.locator("#results a[download]").all();
  const files = [];
  for (const link of links) {
    const [download] = await Promise.all([page.waitForEvent("download"), link.click()]);
    assert.equal(download.suggestedFilename(), await link.getAttribute("download"));
    files.push({ name: download.suggestedFilename(), bytes: await readFile(await download.path()) });
  }
  return files;
}

// The message rows of the results: [[Japanese, English], ...].
async function messageRows() {
  return page.$$eval("#results .messages tbody tr", (rows) =>
    rows.map((row) => [...row.cells].map((cell) => cell.textContent)),
  );
}

function assertSums(files, names) {
  assert.deepEqual(
    files.map((file) => file.name),
    names,
  );
  for (const file of files) {
    assert.equal(sha256(file.bytes), expectedSums.get(file.name), `${file.name} differs from the command line's`);
  }
}

// ---- Tests -----------------------------------------------------------------------

describe("the converters' page", () => {
  test("loads only from its own server, whole, without errors", () => {
    assert.deepEqual(foreignRequests, []);
    assert.deepEqual(missing, []);
    assert.deepEqual(pageErrors, []);
  });

  test("an icon sheet gives the command line's two files, its messages and the icons drawn", async () => {
    await choose([{ name: "icons.bmp", bytes: example("icons.bmp") }]);

    assert.deepEqual((await messageRows()).at(-1), ["正常終了", "finished normally"]);
    assert.equal(await page.locator("#results .warning").count(), 0);
    assert.match(await page.locator("#results .ink").innerText(), /Index 0, the ink: #000000/);

    // Both views of icn2bmp's drawing, the enlarged one crisp and with every cell named.
    const sizes = await page.$$eval("#results img", (images) => images.map((i) => [i.naturalWidth, i.naturalHeight]));
    assert.deepEqual(sizes, [
      [512, 544],
      [512, 544],
    ]);
    const labels = await page.$$eval("#results .grid .cell span", (spans) => spans.map((s) => s.textContent));
    const cellNames = [...Array(128).keys()].map(String);
    assert.deepEqual(labels, [...cellNames, "b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7"]);
    const enlarged = page.locator("#results .enlarged-view img");
    assert.equal(await enlarged.evaluate((img) => getComputedStyle(img).imageRendering), "pixelated");
    await page.selectOption("#results .enlarged select", "4");
    assert.equal(await enlarged.evaluate((img) => img.getBoundingClientRect().width), 4 * 512);
    await page.selectOption("#results .enlarged select", "2");

    if (screenshot) {
      // The top of the page down into the enlarged view: what the README shows.
      await page.screenshot({ path: screenshot, fullPage: true, clip: { x: 0, y: 0, width: 1280, height: 2000 } });
    }
    assertSums(await downloadAll(), ["qel_sys2.icn", "qel_sys5.ic2"]);
  });

  test("a logo picture gives the command line's logo file and its 16 colours", async () => {
    const logo = example("logo.bmp");
    await choose([{ name: "logo.bmp", bytes: logo }]);

    assert.deepEqual((await messageRows()).at(-1), ["正常終了", "finished normally"]);
    const palette = await page.$$eval("#results .palette code", (codes) => codes.map((c) => c.textContent));
    assert.deepEqual(
      palette,
      [...Array(16).keys()].map((i) => tableColour(logo, i)),
    );
    const sizes = await page.$$eval("#results img", (images) => images.map((i) => [i.naturalWidth, i.naturalHeight]));
    assert.deepEqual(sizes, [
      [264, 115],
      [264, 115],
    ]);
    assertSums(await downloadAll(), ["qel_sys4.lgo"]);
  });

  test("the host's files give back the command line's pictures, by name or by extension and size", async () => {
    await choose([
      { name: "icons.bmp", bytes: example("icons.bmp") },
      { name: "logo.bmp", bytes: example("logo.bmp") },
    ]);
    const converted = new Map((await downloadAll()).map((file) => [file.name, file.bytes]));

    for (const [system, boot, logo] of [
      ["qel_sys2.icn", "qel_sys5.ic2", "qel_sys4.lgo"],
      ["qel_sys2 (1).icn", "old boot icons.ic2", "backup.lgo"],
    ]) {
      await choose([
        { name: logo, bytes: converted.get("qel_sys4.lgo") },
        { name: system, bytes: converted.get("qel_sys2.icn") },
        { name: boot, bytes: converted.get("qel_sys5.ic2") },
      ]);
      assertSums(await downloadAll(), ["logo-preview.bmp", "icons-preview.bmp"]);
    }
  });

  // Each refusal: the file, the program's reason (before "変換できませんでした").
  const sheet = example("icons.bmp");
  const logo = example("logo.bmp");
  const refusals = [
    ["a sheet cut short", "cut.bmp", sheet.subarray(0, 100000), "読み込み失敗"],
    ["a 24-bit picture", "photo.bmp", withField(sheet, 28, 24, 2), "256色BMP以外には対応していません"],
    ["a logo 266 pixels wide", "wide-logo.bmp", withField(logo, 18, 266, 4), "BMPの水平サイズが不正です"],
    // Smaller than the sheet both ways is a logo picture, whatever its depth; a picture
    // as wide or as high as the sheet is a sheet.
    ["an 8-bit logo 266 pixels wide", "wide-8-bit-logo.bmp", withField(withField(logo, 28, 8, 2), 18, 266, 4), "BMPの水平サイズが不正です"],
    ["a 4-bit sheet 500 pixels wide", "narrow-4-bit-sheet.bmp", withField(withField(sheet, 28, 4, 2), 18, 500, 4), "BMPの水平サイズが足りません"],
    ["a logo-sized true-colour picture", "photo-logo.bmp", withField(logo, 28, 24, 2), "16色BMP以外には対応していません"],
    // The logo's 4-bit rows read as 8 bits: pairs of pixels make indices above 15.
    ["a logo-sized picture of more than 16 colours", "deep-logo.bmp", withField(logo, 28, 8, 2), "16色を超える色が使われています"],
    ["a text file", "notes.txt", Buffer.from("not a picture\n"), "BMPファイルではありません"],
    ["a boot-icon file alone", "qel_sys5.ic2", Buffer.alloc(1024), "読み込みファイルのオープンに失敗しました(システムアイコン)"],
    ["a logo file of another size", "qel_sys4.lgo", Buffer.alloc(15360, 0xff), "ロゴファイルではありません"],
  ];
  for (const [what, name, bytes, reason] of refusals) {
    test(`${what} is refused with its reason, and nothing is offered`, async () => {
      await choose([{ name, bytes }]);
      const rows = await messageRows();
      assert.deepEqual(
        rows.map(([japanese]) => japanese),
        [reason, "変換できませんでした"],
      );
      for (const [, english] of rows) {
        assert.ok(english !== "" && !english.startsWith("(not one"), `no meaning for a message: ${english}`);
      }
      assert.equal(await page.locator("#results a[download]").count(), 0);
      assert.equal(await page.locator("#results img").count(), 0);
    });
  }

  const paper = paperIndex(sheet);
  for (const [what, bytes] of [
    ["ink and paper colours swapped", swapTableEntries(sheet, 0, paper)],
    ["the paper drawn in index 0", swapIndices(sheet, 0, paper)],
  ]) {
    test(`a sheet whose index 0 is white (${what}) is flagged as most likely inverted`, async () => {
      await choose([{ name: "inverted.bmp", bytes }]);
      assert.match(await page.locator("#results .warning").innerText(), /index 0 \(#ffffff\) is lighter.*inverted/s);
      assert.equal(await page.locator("#results a[download]").count(), 2);
    });
  }

  test("a file dropped on the zone is converted like a chosen one", async () => {
    const done = await conversions();
    const bytes = [...example("logo.bmp")];
    await page.evaluate((content) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(content)], "dropped.bmp", { type: "image/bmp" }));
      const zone = document.getElementById("drop-zone");
      for (const type of ["dragenter", "dragover", "drop"]) {
        zone.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }
    }, bytes);
    await waitForConversion(done);
    assertSums(await downloadAll(), ["qel_sys4.lgo"]);
  });

  test("can be used by keyboard alone", async () => {
    await choose([{ name: "icons.bmp", bytes: example("icons.bmp") }]);
    // Start from the top of the page, as after opening it.
    await page.evaluate(() => {
      document.body.tabIndex = -1;
      document.body.focus();
      document.body.removeAttribute("tabindex");
    });
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "file-input");
    const reached = new Set();
    for (let i = 0; i < 20; ++i) {
      await page.keyboard.press("Tab");
      reached.add(
        await page.evaluate(() => {
          const e = document.activeElement;
          const tag = e.tagName.toLowerCase();
          return e.getAttribute("download") ?? e.getAttribute("aria-label") ?? (tag === "input" ? e.type : tag);
        }),
      );
    }
    for (const stop of ["select", "checkbox", "qel_sys2.icn", "qel_sys5.ic2"]) {
      assert.ok(reached.has(stop), `Tab never reaches ${stop}: ${[...reached].join(", ")}`);
    }
    assert.ok(
      [...reached].some((label) => label.endsWith(", enlarged")),
      "the enlarged picture's frame cannot be scrolled by keyboard",
    );
  });

  test("reflows at 200% zoom: nothing runs off the side of the page", async () => {
    await page.setViewportSize({ width: 640, height: 900 });
    try {
      await choose([{ name: "icons.bmp", bytes: example("icons.bmp") }]);
      const [scrollWidth, clientWidth] = await page.evaluate(() => [
        document.documentElement.scrollWidth,
        document.documentElement.clientWidth,
      ]);
      assert.ok(scrollWidth <= clientWidth, `the page is ${scrollWidth} px wide in a ${clientWidth} px window`);
    } finally {
      await page.setViewportSize({ width: 1280, height: 900 });
    }
  });

  test("no page errors and no request beyond its own server, all along", () => {
    assert.deepEqual(foreignRequests, []);
    assert.deepEqual(missing, []);
    assert.deepEqual(pageErrors, []);
  });
});
