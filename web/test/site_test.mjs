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
//   NATIVE_DIR         a native build of the programs, to compare with (build/web/native)
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import { mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";
import { deflateSync } from "node:zlib";
import { launchChromium, serveSite } from "./site.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const siteDir = process.env.SITE_DIR ?? path.join(root, "build/web/site");
const nodeModules = process.env.SITE_NODE_MODULES ?? path.join(root, "build/web/npm/node_modules");
const examplesDir = process.env.EXAMPLES_DIR ?? path.join(root, "examples");
const screenshot = process.env.SCREENSHOT;
const nativeDir = process.env.NATIVE_DIR ?? path.join(root, "build/web/native");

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

// The native `program` (in its folder `room` of the build) run with `args` on the
// picture in a folder of its own: what it wrote on standard error, and the files it
// left beside the picture, by name.
function nativeRun(room, program, args, name, bytes) {
  const folder = mkdtempSync(path.join(tmpdir(), "site-test-"));
  try {
    writeFileSync(path.join(folder, name), bytes);
    const run = spawnSync(path.join(nativeDir, room, program), [...args, name], { cwd: folder, encoding: "latin1" });
    assert.equal(run.error, undefined, `the native ${program} did not run: ${run.error}`);
    const files = new Map(
      readdirSync(folder)
        .filter((file) => file !== name)
        .map((file) => [file, readFileSync(path.join(folder, file))]),
    );
    return { stderr: Buffer.from(run.stderr, "latin1").toString("utf8"), files };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

const nativeBmp2icn = (args, name, bytes) => nativeRun("icon", "bmp2icn", args, name, bytes);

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

// A PNG of `width` x `height` grey pixels (each `grey(x, y)`, 0x80 unless told),
// written here by its own format: the signature, then IHDR, IDAT (zlib of each row
// after a filter byte of 0) and IEND, each chunk as length, type, data and the CRC-32
// of type and data.
function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; ++k) {
      crc = crc & 1 ? (crc >>> 1) ^ 0xedb88320 : crc >>> 1;
    }
  }
  return (crc ^ 0xffffffff) >>> 0;
}

// `grey` gives a sample of 8 bits; with {colourType, bitDepth, row} instead, row(y)
// gives the bytes of row y after its filter byte.
function png(width, height, grey = () => 0x80, { colourType = 0, bitDepth = 8, row = null } = {}) {
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = bitDepth;
  header[9] = colourType; // 0 grey, 6 RGBA; the rest 0
  const channels = { 0: 1, 6: 4 }[colourType];
  const stride = Math.ceil((width * channels * bitDepth) / 8);
  const rows = Buffer.alloc((stride + 1) * height);
  for (let y = 0; y < height; ++y) {
    if (row !== null) {
      rows.set(row(y), y * (stride + 1) + 1);
      continue;
    }
    for (let x = 0; x < width; ++x) {
      rows[y * (stride + 1) + 1 + x] = grey(x, y);
    }
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(rows)),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

// ---- The site and the browser ----------------------------------------------------

let server;
let origin;
let missing;
let browser;
let context;
let page;
const foreignRequests = [];
const pageErrors = [];

before(async () => {
  ({ server, origin, missing } = await serveSite(siteDir));
  browser = await launchChromium(nodeModules);
  // The service worker is tried in a context of its own, below.
  context = await browser.newContext({
    viewport: { width: 1280, height: 900 },
    acceptDownloads: true,
    serviceWorkers: "block",
  });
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

// Chromium drops a page's download beyond ten within a second: the times of the
// clicks so far, to keep under that.
const clicks = [];
const downloadsPerSecond = 10;

// Every download link in the results, clicked: [{name, bytes}] in page order.
async function downloadAll() {
  const links = await page.locator("#results a[download]").all();
  const files = [];
  for (const link of links) {
    const wait = clicks.length < downloadsPerSecond ? 0 : clicks.at(-downloadsPerSecond) + 1100 - performance.now();
    if (wait > 0) {
      await new Promise((resolve) => setTimeout(resolve, wait));
    }
    clicks.push(performance.now());
    const [download] = await Promise.all([page.waitForEvent("download"), link.click()]);
    assert.equal(download.suggestedFilename(), await link.getAttribute("download"));
    files.push({ name: download.suggestedFilename(), bytes: await readFile(await download.path()) });
  }
  return files;
}

// What the programs said on standard error under their messages: [[kind, text], ...].
async function detailRows() {
  return page.$$eval("#results .details li", (items) =>
    items.map((item) => [item.className, item.querySelector("samp").textContent]),
  );
}

// The message rows of the results: [[Japanese, English], ...].
async function messageRows() {
  return page.$$eval("#results .messages tbody tr", (rows) =>
    rows.map((row) => [...row.cells].map((cell) => cell.textContent)),
  );
}

// What axe-core finds wrong with the page as it stands: ["rule: where", ...].
async function axeViolations() {
  if (!(await page.evaluate(() => "axe" in window))) {
    await page.addScriptTag({ path: path.join(nodeModules, "axe-core/axe.min.js") });
  }
  return page.evaluate(async () => {
    const { violations } = await window.axe.run(document, { resultTypes: ["violations"] });
    return violations.flatMap((v) => v.nodes.map((node) => `${v.id}: ${node.target.join(" ")}`));
  });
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
  test("loads only from its own server, whole, without errors, the programs in its Worker", async () => {
    assert.deepEqual(foreignRequests, []);
    assert.deepEqual(missing, []);
    assert.deepEqual(pageErrors, []);
    // The page's own thread loads no program: the Worker does, and runs them there.
    const loaded = await page.evaluate(() => performance.getEntriesByType("resource").map((entry) => entry.name));
    assert.ok(
      loaded.some((url) => url.endsWith("/worker.js")),
      loaded.join(", "),
    );
    assert.deepEqual(
      loaded.filter((url) => url.endsWith(".wasm")),
      [],
    );
  });

  test("an icon sheet gives the command line's two files, its messages and the icons drawn", async () => {
    await choose([{ name: "icons.bmp", bytes: example("icons.bmp") }]);

    assert.deepEqual((await messageRows()).at(-1), ["正常終了", "finished normally"]);
    // A clean, normal run says nothing on standard error.
    assert.deepEqual(await detailRows(), []);
    assert.equal(await page.locator("#results .warning").count(), 0);
    assert.match(await page.locator("#results .ink").innerText(), /Index 0, the ink: #000000/);

    // icn2bmp's drawing, crisp at any scale and with every cell named, beside the sheet
    // as the browser draws it and the map of where they differ: nowhere, on this sheet.
    const sizes = await page.$$eval("#results img", (images) => images.map((i) => [i.naturalWidth, i.naturalHeight]));
    assert.deepEqual(sizes, [[512, 544]]);
    await page.waitForSelector("#results .viewer[data-compared]");
    assert.deepEqual(
      await page.$$eval("#results .viewer .panel", (panels) =>
        panels.map((p) => p.querySelector("[aria-label]").ariaLabel),
      ),
      [
        "Your sheet: the bottom 544 rows and left 512 columns, which bmp2icn reads, from icons.bmp",
        "The 128 system icons and 8 boot icons as the host shows them, from icons.bmp",
        "Where your sheet and the icons differ, from icons.bmp",
      ],
    );
    assert.match(
      await page.locator("#results .viewer .panel").last().innerText(),
      /paper in the result, 0 pixels; .* ink in the result, 0 pixels/,
    );
    const labels = await page.$$eval("#results .grid .cell span", (spans) => spans.map((s) => s.textContent));
    const cellNames = [...Array(128).keys()].map(String);
    assert.deepEqual(labels, [...cellNames, "b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7"]);
    const enlarged = page.locator("#results .viewer img");
    assert.equal(await enlarged.evaluate((img) => getComputedStyle(img).imageRendering), "pixelated");
    // Every panel at the scale chosen: the pictures side by side pixel for pixel.
    const widths = () =>
      page.$$eval("#results .viewer .picture", (pictures) => pictures.map((p) => p.getBoundingClientRect().width));
    await page.selectOption("#results .viewer select", "4");
    assert.deepEqual(await widths(), [4 * 512, 4 * 512, 4 * 512]);
    await page.selectOption("#results .viewer select", "fit");
    const fitted = await widths();
    assert.ok(
      fitted.every((width) => width === fitted[0] && width <= 1280),
      `fitted: ${fitted.join(", ")}`,
    );

    if (screenshot) {
      // The top of the page down into the pictures: what the README shows.
      await page.evaluate(() => window.scrollTo(0, 0));
      await page.waitForSelector("#results .viewer[data-compared]");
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
    assert.deepEqual(sizes, [[264, 115]]);
    assertSums(await downloadAll(), ["qel_sys4.lgo"]);
  });

  // The page picks the program by the picture's size, a PNG's from its IHDR: a logo-sized
  // PNG goes to bmp2lgo, whatever it is named.
  test("a PNG logo picture gives the native bmp2lgo's logo file", async () => {
    const picture = png(264, 115, (x, y) => [0x00, 0x55, 0xaa, 0xff][((x >> 3) + (y >> 2)) % 4]);
    const native = nativeRun("logo", "bmp2lgo", [], "logo.png", picture);
    assert.deepEqual([...native.files.keys()], ["qel_sys4.lgo"]);
    await choose([{ name: "logo.png", bytes: picture }]);

    assert.deepEqual(await page.$$eval("#results h3", (titles) => titles.map((t) => t.textContent)), [
      "Converted: Logo picture logo.png",
    ]);
    assert.equal(
      await page.textContent("#results .result > p"),
      `8-bit PNG, 264 × 115 pixels, ${picture.length.toLocaleString("en")} bytes`,
    );
    assert.deepEqual((await messageRows()).at(-1), ["正常終了", "finished normally"]);
    const files = await downloadAll();
    assert.deepEqual(
      files.map((file) => file.name),
      ["qel_sys4.lgo"],
    );
    assert.ok(files[0].bytes.equals(native.files.get("qel_sys4.lgo")), "the page's logo file differs from bmp2lgo's");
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

  // Each refusal: the file, the program's reason (before "変換できませんでした"), and
  // the file as Chromium draws it beside the messages ([width, height], or null when
  // it cannot draw it).
  const sheet = example("icons.bmp");
  const logo = example("logo.bmp");
  const refusals = [
    ["a sheet cut short", "cut.bmp", sheet.subarray(0, 100000), "読み込み失敗", [512, 544]],
    ["a sheet 512 rows high", "low.bmp", withField(sheet, 22, 512, 4), "BMPの垂直サイズが足りません", [512, 512]],
    // No browser draws 64 bits a pixel.
    ["a 64-bit picture", "deep.bmp", withField(sheet, 28, 64, 2), "256色BMP以外には対応していません", null],
    ["a logo 266 pixels wide", "wide-logo.bmp", withField(logo, 18, 266, 4), "BMPの水平サイズが不正です", [266, 115]],
    // Smaller than the sheet both ways is a logo picture, whatever its depth; a picture
    // as wide or as high as the sheet is a sheet.
    [
      "an 8-bit logo 266 pixels wide",
      "wide-8-bit-logo.bmp",
      withField(withField(logo, 28, 8, 2), 18, 266, 4),
      "BMPの水平サイズが不正です",
      [266, 115],
    ],
    [
      "a 4-bit sheet 500 pixels wide",
      "narrow-4-bit-sheet.bmp",
      withField(withField(sheet, 28, 4, 2), 18, 500, 4),
      "BMPの水平サイズが足りません",
      [500, 544],
    ],
    [
      "a logo-sized 64-bit picture",
      "deep-colour-logo.bmp",
      withField(logo, 28, 64, 2),
      "16色BMP以外には対応していません",
      null,
    ],
    // The logo's 4-bit rows read as 8 bits: pairs of pixels make indices above 15.
    [
      "a logo-sized picture of more than 16 colours",
      "deep-logo.bmp",
      withField(logo, 28, 8, 2),
      "16色を超える色が使われています",
      [264, 115],
    ],
    // A PNG is read whatever its name: one too narrow for a sheet is refused as a BMP of its size is.
    [
      "a PNG named .bmp, too narrow for a sheet",
      "saved-as-png.bmp",
      png(500, 544),
      "BMPの水平サイズが足りません",
      [500, 544],
    ],
    ["a text file", "notes.txt", Buffer.from("not a picture\n"), "BMPファイルではありません", null],
    [
      "a boot-icon file alone",
      "qel_sys5.ic2",
      Buffer.alloc(1024),
      "読み込みファイルのオープンに失敗しました(システムアイコン)",
      null,
    ],
    ["a logo file of another size", "qel_sys4.lgo", Buffer.alloc(15360, 0xff), "ロゴファイルではありません", null],
  ];
  for (const [what, name, bytes, reason, drawn] of refusals) {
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
      // The only picture is the refused file itself, beside the messages of the program
      // that refused it; the host's files are not pictures.
      const sizes = await page.$$eval("#results img", (images) => images.map((i) => [i.naturalWidth, i.naturalHeight]));
      assert.deepEqual(sizes, drawn === null ? [] : [drawn]);
      if (drawn !== null) {
        assert.equal(await page.locator("#results .refusal .messages + figure.drawn img").count(), 1);
        const caption = await page.locator("#results .drawn figcaption").innerText();
        assert.match(caption, new RegExp(`${drawn[0]} × ${drawn[1]} pixels`));
      } else if (!/\.(icn|ic2|lgo)$/.test(name)) {
        assert.match(await page.locator("#results .refusal .drawn").innerText(), /cannot draw/);
      }
    });

    test(`${what}: the program's detail is shown under its messages`, async () => {
      await choose([{ name, bytes }]);
      const program = (await page.locator("#results .command code").first().innerText()).split(" ")[1];
      const details = await detailRows();
      assert.equal(details.length, 1, `one line on standard error, not ${JSON.stringify(details)}`);
      assert.equal(details[0][0], "detail");
      assert.match(details[0][1], new RegExp(`^${program}: .*: `));
      assert.ok(!details[0][1].includes("/input/"), `the page's own path shows: ${details[0][1]}`);
    });
  }

  // What to do, for the page: a command in a detail is one for the user's own computer,
  // the file's name quoted and the picture never written over, and pasted into a shell
  // in the picture's folder it does what it says; the host files come from the choice;
  // a picture may be a PNG.
  const darkOthers = (() => {
    const copy = Buffer.from(sheet);
    copy.fill(0x10, 14 + le32(sheet, 14) + 4, 14 + le32(sheet, 14) + 7); // index 1, used for shading, nearly black
    return copy;
  })();
  const shell = (command, name, bytes) => {
    const folder = mkdtempSync(path.join(tmpdir(), "site-test-"));
    try {
      writeFileSync(path.join(folder, name), bytes);
      const env = {
        ...process.env,
        PATH: `${path.join(nativeDir, "icon")}:${path.join(nativeDir, "logo")}:${process.env.PATH}`,
      };
      const run = spawnSync("sh", ["-c", command], { cwd: folder, env, encoding: "utf8" });
      assert.equal(run.status, 0, `${command}: ${run.stderr}`);
      assert.ok(readFileSync(path.join(folder, name)).equals(bytes), `${command} changed ${name}`);
      return new Map(readdirSync(folder).map((file) => [file, readFileSync(path.join(folder, file))]));
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  };
  const hasConvert = spawnSync("sh", ["-c", "command -v convert"]).status === 0;

  test("a command in what to do is shown for the user's own computer, quoted, never over the picture, and works", async () => {
    // A logo of 20 colours, 8 bits a pixel, written here field by field: a 40-byte
    // header, 256 table entries (blue, green, red, 0), rows bottom row first.
    const deepLogo = (() => {
      const [width, height, offBits] = [264, 115, 54 + 1024];
      const bytes = Buffer.alloc(offBits + width * height);
      bytes.write("BM", 0, "latin1");
      bytes.writeUInt32LE(bytes.length, 2);
      bytes.writeUInt32LE(offBits, 10);
      [40, width, height].forEach((value, i) => bytes.writeInt32LE(value, 14 + 4 * i));
      bytes.writeUInt16LE(1, 26);
      bytes.writeUInt16LE(8, 28);
      for (let i = 0; i < 20; ++i) {
        bytes.set([(i * 13) & 0xff, (i * 47) & 0xff, (i * 91) & 0xff], 54 + 4 * i);
      }
      for (let i = 0; i < width * height; ++i) {
        bytes[offBits + i] = (Math.floor((i % width) / 8) + Math.floor(i / width / 8)) % 20;
      }
      return bytes;
    })();
    await choose([
      { name: "my sheet.bmp", bytes: darkOthers },
      { name: "my logo.bmp", bytes: deepLogo },
    ]);
    const advice = await page.$$eval("#results .details .advice code", (codes) => codes.map((c) => c.textContent));
    // The reduction as the programs print it, with whatever options they give before
    // the colours.
    assert.equal(advice.length, 2, advice.join("\n"));
    assert.equal(advice[0], 'bmp2icn --threshold 128 "my sheet.bmp"');
    assert.match(advice[1], /^convert "my logo\.bmp" (-\S+( [^-\s]\S*)? )*-colors 16 BMP3:"my logo-16\.bmp"$/);
    const lines = (await detailRows()).map(([, line]) => line).join("\n");
    assert.ok(!lines.includes('BMP3:"my logo.bmp"'), lines);

    const fromThreshold = shell(advice[0], "my sheet.bmp", darkOthers);
    const native = nativeBmp2icn(["--threshold", "128"], "my sheet.bmp", darkOthers);
    assert.ok(fromThreshold.get("qel_sys2.icn").equals(native.files.get("qel_sys2.icn")));
    if (hasConvert) {
      const reduced = shell(advice[1], "my logo.bmp", deepLogo).get("my logo-16.bmp");
      assert.ok(reduced, "no my logo-16.bmp");
      assert.deepEqual([...nativeRun("logo", "bmp2lgo", [], "my logo-16.bmp", reduced).files.keys()], ["qel_sys4.lgo"]);
    }
  });

  test("what to do says the page's way: the host files chosen together, a PNG or a BMP", async () => {
    await choose([{ name: "qel_sys5.ic2", bytes: Buffer.alloc(1024) }]);
    const [[, missing]] = await detailRows();
    assert.match(missing, /qel_sys2\.icn: cannot be opened for reading: .*; choose both host files together$/);
    await choose([{ name: "notes.txt", bytes: Buffer.from("not a picture\n") }]);
    const [[, notPicture]] = await detailRows();
    assert.match(notPicture, /; save it as PNG or BMP$/);
  });

  const paper = paperIndex(sheet);
  for (const [what, bytes] of [
    ["ink and paper colours swapped", swapTableEntries(sheet, 0, paper)],
    ["the paper drawn in index 0", swapIndices(sheet, 0, paper)],
  ]) {
    test(`a sheet whose index 0 is white (${what}) is converted, and judged by bmp2icn alone`, async () => {
      await choose([{ name: "inverted.bmp", bytes }]);
      assert.equal(await page.locator("#results a[download]").count(), 2);
      assert.match(await page.locator("#results .ink").innerText(), /Index 0, the ink: #ffffff/);
      // The page counts no colours of its own: a warning comes only from the program.
      assert.equal(await page.locator("#results .warning:not(.details li)").count(), 0);
    });

    test(`a sheet whose index 0 is white (${what}) shows bmp2icn's warning`, async () => {
      await choose([{ name: "inverted.bmp", bytes }]);
      const details = await detailRows();
      assert.equal(details.length, 1, JSON.stringify(details));
      assert.equal(details[0][0], "warning");
      assert.match(details[0][1], /^bmp2icn: inverted\.bmp: warning: .*#ffffff/i);
    });
  }

  // The threshold field, passed to bmp2icn as --threshold=N before the picture's name: the
  // files of the command line's run with it, converted again when it changes; a value
  // bmp2icn refuses is refused with its detail.  The field is emptied by script after
  // each, which converts nothing.
  const inverted = swapTableEntries(sheet, 0, paper);
  const setThreshold = (text) => page.evaluate((value) => (document.getElementById("threshold").value = value), text);

  test("the threshold field gives the files of bmp2icn --threshold=N, again when it changes", async () => {
    try {
      await setThreshold("128");
      await choose([{ name: "inverted.bmp", bytes: inverted }]);
      for (const threshold of ["128", "200"]) {
        if (threshold !== "128") {
          const done = await conversions();
          await page.fill("#threshold", threshold);
          await page.press("#threshold", "Tab");
          await waitForConversion(done);
        }
        const command = await page.locator("#results .command code").first().innerText();
        assert.equal(command, `$ bmp2icn --threshold=${threshold} inverted.bmp`);
        const native = nativeBmp2icn([`--threshold=${threshold}`], "inverted.bmp", inverted);
        const downloads = await downloadAll();
        assert.deepEqual(
          downloads.map((file) => file.name),
          [...native.files.keys()].sort(),
        );
        for (const file of downloads) {
          assert.ok(file.bytes.equals(native.files.get(file.name)), `${file.name} at ${threshold} differs`);
        }
        assert.deepEqual(
          (await detailRows()).map(([, line]) => line),
          native.stderr.split("\n").filter((line) => line !== ""),
        );
      }
    } finally {
      await setThreshold("");
    }
  });

  // Anything but a whole number in range, or empty, is the field's own fault: marked
  // there with a message of its own, and nothing converted with it.
  test("a threshold that is not one bmp2icn takes marks the field invalid, and nothing is converted", async () => {
    try {
      await choose([{ name: "icons.bmp", bytes: sheet }]);
      const run = await conversions();
      for (const text of ["abc", "0", "300", "12.5", "-3"]) {
        await page.fill("#threshold", text);
        await page.press("#threshold", "Tab");
        assert.equal(await page.getAttribute("#threshold", "aria-invalid"), "true", text);
        const said = await page.textContent("#threshold-error");
        assert.ok(said.includes(`"${text}" is not a threshold: a whole number from 1 to 255`), said);
        assert.ok(!said.includes("BMP"), said);
        assert.match(await page.textContent("#status"), /^Nothing converted: the threshold/);
        // The field's message is part of what a screen reader hears of it.
        const description = await page.$eval("#threshold", (field) =>
          field
            .getAttribute("aria-describedby")
            .split(" ")
            .map((id) => document.getElementById(id).textContent)
            .join(" "),
        );
        assert.ok(description.includes(said), description);
      }
      assert.equal(await conversions(), run);
      await page.fill("#threshold", "");
      await page.press("#threshold", "Tab");
      assert.equal(await page.getAttribute("#threshold", "aria-invalid"), null);
      assert.equal(await page.textContent("#threshold-error"), "");
      await waitForConversion(run);
    } finally {
      await setThreshold("");
    }
  });

  // The slider: each position gives the files of bmp2icn --threshold=N at once, as it
  // moves; moved many times within a frame, the last position wins.
  test("the threshold slider converts again as it moves, the downloads the native bmp2icn's at each step", async () => {
    try {
      await choose([{ name: "inverted.bmp", bytes: inverted }]);
      // The pictures hold their place while the slider moves and while they are drawn.
      const heights = new Set();
      const height = () => page.$eval("#results .viewer", (viewer) => viewer.getBoundingClientRect().height);
      for (const step of ["40", "128", "220"]) {
        const done = await conversions();
        await page.fill("#threshold-slider", step);
        await waitForConversion(done);
        heights.add(await height());
        await page.waitForSelector("#results .viewer[data-compared]");
        heights.add(await height());
        assert.equal(await page.inputValue("#threshold"), step);
        assert.equal(
          await page.locator("#results .command code").first().innerText(),
          `$ bmp2icn --threshold=${step} inverted.bmp`,
        );
        const native = nativeBmp2icn([`--threshold=${step}`], "inverted.bmp", inverted);
        for (const file of await downloadAll()) {
          assert.ok(file.bytes.equals(native.files.get(file.name)), `${file.name} at ${step} differs`);
        }
        assert.match(await page.locator("#results .ink h4").innerText(), new RegExp(`darker than ${step}$`));
      }
      assert.equal(heights.size, 1, [...heights].join(", "));
      // A drag: many positions at once, then the last one shown.
      const done = await conversions();
      await page.$eval("#threshold-slider", (slider) => {
        for (let value = 100; value <= 160; value += 3) {
          slider.value = String(value);
          slider.dispatchEvent(new Event("input", { bubbles: true }));
        }
      });
      await page.waitForFunction(
        () =>
          document.querySelector("#results .command code")?.textContent === "$ bmp2icn --threshold=160 inverted.bmp",
        null,
        { timeout: 10000 },
      );
      await waitForConversion(done);
      assert.ok((await conversions()) - done <= 4, `${(await conversions()) - done} conversions for one drag`);
      const native = nativeBmp2icn(["--threshold=160"], "inverted.bmp", inverted);
      for (const file of await downloadAll()) {
        assert.ok(file.bytes.equals(native.files.get(file.name)), `${file.name} after the drag differs`);
      }
    } finally {
      await setThreshold("");
    }
  });

  // The invert switch passes --invert to bmp2icn (with the threshold, when there is one):
  // a light drawing on dark paper, as the sheet whose index 0 is white draws it.
  test("the invert switch gives the files of bmp2icn --invert, with the threshold too", async () => {
    try {
      await page.check("#invert");
      await choose([{ name: "inverted.bmp", bytes: inverted }]);
      for (const [threshold, args] of [
        ["", ["--invert"]],
        ["200", ["--threshold=200", "--invert"]],
      ]) {
        if (threshold !== "") {
          const done = await conversions();
          await page.fill("#threshold", threshold);
          await page.press("#threshold", "Tab");
          await waitForConversion(done);
        }
        assert.equal(
          await page.locator("#results .command code").first().innerText(),
          `$ bmp2icn ${args.join(" ")} inverted.bmp`,
        );
        const native = nativeBmp2icn(args, "inverted.bmp", inverted);
        assert.deepEqual([...native.files.keys()].sort(), ["qel_sys2.icn", "qel_sys5.ic2"], native.stderr);
        const downloads = await downloadAll();
        assert.deepEqual(
          downloads.map((file) => file.name),
          ["qel_sys2.icn", "qel_sys5.ic2"],
        );
        for (const file of downloads) {
          assert.ok(file.bytes.equals(native.files.get(file.name)), `${file.name} with ${args.join(" ")} differs`);
        }
        assert.match(
          await page.locator("#results .ink").innerText(),
          new RegExp(`^Ink: lighter than ${threshold || 128} \\(inverted\\)\\n[^]*--invert`),
        );
      }
    } finally {
      // By script, which converts nothing.
      await page.$eval("#invert", (box) => (box.checked = false));
      await setThreshold("");
    }
  });

  test("each card is headed by its outcome, the status counts them, and the first is brought into sight", async () => {
    await page.evaluate(() => window.scrollTo(0, 0));
    await choose([
      { name: "icons.bmp", bytes: sheet },
      { name: "inverted.bmp", bytes: inverted },
      { name: "low.bmp", bytes: withField(sheet, 22, 512, 4) },
    ]);
    const cards = await page.$$eval("#results .result", (results) =>
      results.map((result) => [result.dataset.outcome, result.querySelector("h3").textContent]),
    );
    assert.deepEqual(cards, [
      ["converted", "Converted: Icon sheet icons.bmp"],
      ["warned", "Converted with a warning: Icon sheet inverted.bmp"],
      ["refused", "Refused: Icon sheet low.bmp"],
    ]);
    // Each outcome in a colour of its own besides its word.
    const colours = await page.$$eval("#results .result", (results) =>
      results.map((result) => getComputedStyle(result).borderLeftColor),
    );
    assert.equal(new Set(colours).size, 3, colours.join(", "));
    assert.equal(
      await page.textContent("#status"),
      "Done: 1 converted, 1 converted with a warning, 1 refused; 4 downloads offered.",
    );
    assert.equal(await page.evaluate(() => document.activeElement.textContent), cards[0][1]);
    const [top, below] = await page.evaluate(() => [
      document.activeElement.getBoundingClientRect().top,
      document.getElementById("settings").getBoundingClientRect().bottom,
    ]);
    assert.ok(
      top >= below && top < below + 60,
      `the first result's heading is at ${top} px, the settings end at ${below}`,
    );
    // Every outcome, the threshold marked invalid too, as axe-core sees them.
    await page.waitForSelector("#results .viewer[data-compared]");
    await setThreshold("abc");
    await page.evaluate(() => document.getElementById("threshold").dispatchEvent(new Event("input")));
    try {
      assert.deepEqual(await axeViolations(), []);
    } finally {
      await setThreshold("");
      await page.evaluate(() => document.getElementById("threshold").dispatchEvent(new Event("input")));
    }
  });

  // A zip clicked for: its entries by name, read with the zip package the site ships.
  async function zipClicked(button) {
    const [download] = await Promise.all([page.waitForEvent("download"), button.click()]);
    const { unzipSync } = createRequire(path.join(nodeModules, "index.js"))("fflate");
    const entries = unzipSync(new Uint8Array(await readFile(await download.path())));
    return {
      name: download.suggestedFilename(),
      entries: new Map(Object.entries(entries).map(([n, b]) => [n, Buffer.from(b)])),
    };
  }

  test("a card's files and the whole choice's download as zips, each card's in a folder named after its picture", async () => {
    // Two sheets of one name (from two folders) and a logo: the singles carry the real
    // names, the same for both sheets; the zips keep them apart.
    await choose([
      { name: "icons.bmp", bytes: sheet },
      { name: "icons.bmp", bytes: inverted },
      { name: "logo.bmp", bytes: logo },
    ]);
    const singles = await downloadAll();
    assert.deepEqual(
      singles.map((file) => file.name),
      ["qel_sys2.icn", "qel_sys5.ic2", "qel_sys2.icn", "qel_sys5.ic2", "qel_sys4.lgo"],
    );
    const folders = ["icons", "icons", "icons (2)", "icons (2)", "logo"];
    const expected = new Map(singles.map((file, i) => [`${folders[i]}/${file.name}`, file.bytes]));

    const cardZip = await zipClicked(page.locator("#results .result").nth(1).locator("button.zip"));
    assert.equal(cardZip.name, "icons (2).zip");
    assert.deepEqual([...cardZip.entries.keys()], ["icons (2)/qel_sys2.icn", "icons (2)/qel_sys5.ic2"]);
    const whole = await zipClicked(page.locator("#choice-download button.zip"));
    assert.equal(whole.name, "host-files.zip");
    assert.deepEqual([...whole.entries.keys()], [...expected.keys()]);
    for (const [name, bytes] of [...cardZip.entries, ...whole.entries]) {
      assert.ok(bytes.equals(expected.get(name)), `${name} in the zip differs from its single download`);
    }
    assert.equal(sha256(whole.entries.get("icons/qel_sys2.icn")), expectedSums.get("qel_sys2.icn"));
    assert.equal(sha256(whole.entries.get("logo/qel_sys4.lgo")), expectedSums.get("qel_sys4.lgo"));
  });

  test("a chosen file changed on the disk since is not read: the page says to choose it again", async () => {
    const folder = mkdtempSync(path.join(tmpdir(), "site-test-"));
    const file = path.join(folder, "edited.bmp");
    try {
      writeFileSync(file, sheet);
      let done = await conversions();
      await page.setInputFiles("#file-input", file);
      await waitForConversion(done);
      assertSums(await downloadAll(), ["qel_sys2.icn", "qel_sys5.ic2"]);

      // Saved again by the paint program, then converted again by a change of the threshold.
      writeFileSync(file, inverted);
      utimesSync(file, new Date(), new Date(Date.now() + 5000));
      done = await conversions();
      await page.fill("#threshold", "128");
      await page.press("#threshold", "Tab");
      await waitForConversion(done);
      assert.equal(await page.locator("#results a[download]").count(), 0);
      assert.match(await page.locator("#results").innerText(), /edited\.bmp cannot be read .*choose it again/);
    } finally {
      await setThreshold("");
      rmSync(folder, { recursive: true, force: true });
    }
  });

  // The example sheet with 56 rows of paper more at its top: the same files, and a
  // note that only the bottom 544 rows were read.
  const tall = (() => {
    const rows = 56;
    const grown = Buffer.concat([sheet, Buffer.alloc(rows * 512, paper)]);
    grown.writeUInt32LE(grown.length, 2);
    grown.writeInt32LE(544 + rows, 22);
    grown.writeUInt32LE(grown.length - le32(sheet, 10), 34);
    return grown;
  })();

  test("a sheet taller than 544 rows gives the same files as its bottom 544 rows", async () => {
    await choose([{ name: "tall.bmp", bytes: tall }]);
    assert.match(await page.locator("#results .result > p").first().innerText(), /512 × 600 pixels/);
    assertSums(await downloadAll(), ["qel_sys2.icn", "qel_sys5.ic2"]);
  });

  test("a sheet taller than 544 rows shows bmp2icn's note", async () => {
    await choose([{ name: "tall.bmp", bytes: tall }]);
    const details = await detailRows();
    assert.equal(details.length, 1, JSON.stringify(details));
    assert.equal(details[0][0], "note");
    assert.match(details[0][1], /^bmp2icn: tall\.bmp: note: .*512 x 600/);
  });

  // The widest sheet, far taller, with the example in its bottom-left 512 x 544 and
  // noise in the rest: read ahead in parts from the chosen file (a program's reads
  // cross several of them), its files are the example's.
  const large = (() => {
    const [width, height] = [2048, 4096];
    const offBits = le32(sheet, 10);
    const bytes = Buffer.alloc(offBits + width * height);
    sheet.copy(bytes, 0, 0, offBits);
    bytes.writeUInt32LE(bytes.length, 2);
    bytes.writeInt32LE(width, 18);
    bytes.writeInt32LE(height, 22);
    bytes.writeUInt32LE(width * height, 34);
    let noise = 1;
    for (let row = 0; row < height; ++row) {
      for (let x = 0; x < width; ++x) {
        noise = (Math.imul(noise, 1103515245) + 12345) >>> 0;
        bytes[offBits + row * width + x] = row < 544 && x < 512 ? sheet[offBits + row * 512 + x] : noise >>> 24;
      }
    }
    return bytes;
  })();

  test("a 2048 x 4096 sheet gives the files of its bottom-left 512 x 544 pixels", async () => {
    await choose([{ name: "large.bmp", bytes: large }]);
    assertSums(await downloadAll(), ["qel_sys2.icn", "qel_sys5.ic2"]);
    const details = await detailRows();
    assert.equal(details.length, 1, JSON.stringify(details));
    assert.match(details[0][1], /^bmp2icn: large\.bmp: note: 2048 x 4096 pixels/);
  });

  // The same sheet stored top row first: the rows used come last, past what the page
  // reads ahead, and are read in slices as the program asks for them.
  test("a 2048 x 4096 sheet stored top row first gives the same files", async () => {
    const offBits = le32(large, 10);
    const [width, height] = [2048, 4096];
    const topDown = Buffer.from(large);
    topDown.writeInt32LE(-height, 22);
    for (let row = 0; row < height; ++row) {
      large.copy(topDown, offBits + (height - 1 - row) * width, offBits + row * width, offBits + (row + 1) * width);
    }
    await choose([{ name: "top-down.bmp", bytes: topDown }]);
    assertSums(await downloadAll(), ["qel_sys2.icn", "qel_sys5.ic2"]);
  });

  // The example sheet tiled over PNGs as large as the programs take, bottom row on
  // bottom row: the widest, 4096 rows of RGBA and 8192 rows of 1-bit grey.  Decoded whole
  // they are 32 and 64 MiB, past a fixed 16 MiB of memory; their files are the native
  // bmp2icn's on the same PNG.
  const tiledPng = (height, colourType, bitDepth) => {
    const offBits = le32(sheet, 10);
    const rows = new Map();
    const rowOf = (tile) => {
      const indices = Array.from({ length: 2048 }, (_, x) => sheet[offBits + tile * 512 + (x % 512)]);
      if (colourType === 6) {
        return Buffer.from(
          indices.flatMap((i) => {
            const at = 14 + le32(sheet, 14) + 4 * i;
            return [sheet[at + 2], sheet[at + 1], sheet[at], 0xff];
          }),
        );
      }
      const bits = Buffer.alloc(2048 / 8);
      indices.forEach((i, x) => (bits[x >> 3] |= i === 0 ? 0 : 0x80 >> (x & 7)));
      return bits;
    };
    return png(2048, height, undefined, {
      colourType,
      bitDepth,
      row: (y) => {
        const tile = (height - 1 - y) % 544;
        if (!rows.has(tile)) {
          rows.set(tile, rowOf(tile));
        }
        return rows.get(tile);
      },
    });
  };

  for (const [what, height, colourType, bitDepth] of [
    ["2048 x 4096 RGBA", 4096, 6, 8],
    ["2048 x 8192 1-bit grey", 8192, 0, 1],
  ]) {
    test(`a ${what} PNG sheet gives the native bmp2icn's files`, async () => {
      const bytes = tiledPng(height, colourType, bitDepth);
      const native = nativeBmp2icn([], "large.png", bytes);
      assert.deepEqual([...native.files.keys()].sort(), ["qel_sys2.icn", "qel_sys5.ic2"]);
      await choose([{ name: "large.png", bytes }]);
      assert.equal(await page.locator("#results h3").first().innerText(), "Converted: Icon sheet large.png");
      const downloads = await downloadAll();
      assert.deepEqual(
        downloads.map((file) => file.name),
        ["qel_sys2.icn", "qel_sys5.ic2"],
      );
      for (const file of downloads) {
        assert.ok(file.bytes.equals(native.files.get(file.name)), `${file.name} of the ${what} PNG differs`);
      }
      assert.match(await page.locator("#results .ink").innerText(), /Ink: darker than 128/);
    });
  }

  test("standard error is shown line by line, each as a detail, a warning or a note", async () => {
    // A fixed text through the page's own rendering, as the page gets it from a run on
    // "/input/a: b.bmp" shown as "a: b.bmp" (a name that holds ": " itself).
    const text =
      "bmp2icn: /input/a: b.bmp: 512 x 512 pixels; an icon sheet is 512 to 2048 pixels wide and at least 544 high\n" +
      "bmp2icn: /input/a: b.bmp: warning: index 0 (#ffffff) is lighter than #000000\r\n" +
      "bmp2icn: /input/a: b.bmp: note: 512 x 600 pixels; only the bottom 544 rows are used\n" +
      "\n" +
      "usage: bmp2icn SHEET.bmp\n" +
      "bmp2icn: other.bmp: note: a file not the one given\n";
    const shown = await page.evaluate(async (said) => {
      const { detailsList } = await import("./details.js");
      const list = detailsList(document, said, { program: "bmp2icn", given: "/input/a: b.bmp", shown: "a: b.bmp" });
      return {
        label: list.getAttribute("aria-label"),
        items: [...list.children].map((item) => [item.className, item.textContent]),
        none: detailsList(document, "", { program: "bmp2icn" }),
      };
    }, text);
    assert.equal(shown.none, null);
    assert.match(shown.label, /standard error/);
    assert.deepEqual(shown.items, [
      [
        "detail",
        "Detail: bmp2icn: a: b.bmp: 512 x 512 pixels; an icon sheet is 512 to 2048 pixels wide and at least 544 high",
      ],
      ["warning", "Warning: bmp2icn: a: b.bmp: warning: index 0 (#ffffff) is lighter than #000000"],
      ["note", "Note: bmp2icn: a: b.bmp: note: 512 x 600 pixels; only the bottom 544 rows are used"],
      ["detail", "Detail: usage: bmp2icn SHEET.bmp"],
      ["note", "Note: bmp2icn: other.bmp: note: a file not the one given"],
    ]);
  });

  test("the examples button converts the pictures that come with the site", async () => {
    await context.setOffline(false);
    try {
      const done = await conversions();
      await page.click("#try-examples");
      await waitForConversion(done);
    } finally {
      await context.setOffline(true);
    }
    const titles = await page.$$eval("#results .result h3", (headings) => headings.map((h) => h.textContent));
    assert.deepEqual(titles, ["Converted: Icon sheet icons.bmp", "Converted: Logo picture logo.bmp"]);
    const commands = await page.$$eval("#results .command code", (codes) => codes.map((c) => c.textContent));
    assert.deepEqual(commands, ["$ bmp2icn icons.bmp", "$ bmp2lgo logo.bmp"]);
    assert.deepEqual(await detailRows(), []);
    assertSums(await downloadAll(), ["qel_sys2.icn", "qel_sys5.ic2", "qel_sys4.lgo"]);
  });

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

  test("a file dropped outside the zone, anywhere on the page, is converted, and the page shows it takes it", async () => {
    await choose([{ name: "icons.bmp", bytes: example("icons.bmp") }]);
    const done = await conversions();
    const shown = await page.evaluate(
      (content) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(content)], "dropped.bmp", { type: "image/bmp" }));
        // Far from the zone: on the help at the foot of the page.
        const target = document.getElementById("help-heading");
        const send = (type) =>
          target.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
        send("dragenter");
        send("dragover");
        const dragging = [
          document.body.classList.contains("dragging"),
          getComputedStyle(document.body, "::after").position,
        ];
        send("drop");
        return { dragging, after: document.body.classList.contains("dragging") };
      },
      [...example("logo.bmp")],
    );
    assert.deepEqual(shown, { dragging: [true, "fixed"], after: false });
    await waitForConversion(done);
    assert.deepEqual(await page.$$eval("#results .result h3", (h) => h.map((x) => x.textContent)), [
      "Converted: Logo picture dropped.bmp",
    ]);
    assertSums(await downloadAll(), ["qel_sys4.lgo"]);
  });

  test("a picture pasted from the clipboard is converted as if chosen; text pasted into a field stays there", async () => {
    const picture = png(264, 115, (x, y) => [0x00, 0x55, 0xaa, 0xff][((x >> 3) + (y >> 2)) % 4]);
    const native = nativeRun("logo", "bmp2lgo", [], "image.png", picture);
    const done = await conversions();
    await page.evaluate(
      (content) => {
        const clipboard = new DataTransfer();
        clipboard.items.add(new File([new Uint8Array(content)], "image.png", { type: "image/png" }));
        document.body.dispatchEvent(
          new ClipboardEvent("paste", { clipboardData: clipboard, bubbles: true, cancelable: true }),
        );
      },
      [...picture],
    );
    await waitForConversion(done);
    const files = await downloadAll();
    assert.deepEqual(
      files.map((file) => file.name),
      ["qel_sys4.lgo"],
    );
    assert.ok(files[0].bytes.equals(native.files.get("qel_sys4.lgo")));
    // Text is no picture: the paste is the field's, and nothing is converted.
    const kept = await page.evaluate(() => {
      const clipboard = new DataTransfer();
      clipboard.setData("text/plain", "128");
      const field = document.getElementById("threshold");
      return field.dispatchEvent(
        new ClipboardEvent("paste", { clipboardData: clipboard, bubbles: true, cancelable: true }),
      );
    });
    assert.equal(kept, true, "a text paste was taken from the field");
    assert.equal(await conversions(), done + 1);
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
    for (const stop of [
      "Ink threshold, slider",
      "text",
      "button",
      "select",
      "checkbox",
      "qel_sys2.icn",
      "qel_sys5.ic2",
      // The frames of the pictures, which scroll sideways when enlarged.
      "The 128 system icons and 8 boot icons as the host shows them, from icons.bmp",
      "Where your sheet and the icons differ, from icons.bmp",
    ]) {
      assert.ok(reached.has(stop), `Tab never reaches ${stop}: ${[...reached].join(", ")}`);
    }
  });

  // On a phone: after "Try the examples" the page has moved to the first result, the
  // sheet fits the width, nothing runs off the side and no frame scrolls up and down
  // inside the page (a swipe moves the page).
  test("on a phone the page scrolls to the result, and the sheet fits its width", async () => {
    await page.setViewportSize({ width: 390, height: 844 });
    try {
      await page.evaluate(() => window.scrollTo(0, 0));
      await context.setOffline(false);
      const done = await conversions();
      await page.click("#try-examples");
      await waitForConversion(done);
      await context.setOffline(true);
      await page.waitForSelector("#results .viewer[data-compared]");
      const seen = await page.evaluate(() => {
        const heading = document.querySelector("#results .result h3");
        const box = heading.getBoundingClientRect();
        const frames = [...document.querySelectorAll("#results .frame, #results .drawn")];
        return {
          scrolled: window.scrollY,
          focused: document.activeElement === heading,
          heading: [box.top, box.bottom],
          width: [document.documentElement.scrollWidth, document.documentElement.clientWidth],
          pictures: [...document.querySelectorAll("#results .viewer .picture")].map(
            (p) => p.getBoundingClientRect().width,
          ),
          tallFrames: frames.filter(
            (f) => f.scrollHeight > f.clientHeight + 1 && getComputedStyle(f).overflowY !== "hidden",
          ).length,
        };
      });
      assert.ok(seen.scrolled > 0, "the page did not move to the results");
      assert.ok(seen.focused, "the first result's heading is not focused");
      assert.ok(seen.heading[0] >= 0 && seen.heading[1] <= 844, `the heading is at ${seen.heading}`);
      assert.ok(seen.width[0] <= seen.width[1], `the page is ${seen.width[0]} px wide in ${seen.width[1]}`);
      for (const width of seen.pictures) {
        assert.ok(width > 300 && width <= 390 - 32, `a fitted picture is ${width} px wide`);
      }
      assert.equal(seen.tallFrames, 0);
      assert.deepEqual(await axeViolations(), []);
    } finally {
      await page.setViewportSize({ width: 1280, height: 900 });
    }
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

// A module that fails part way (a trap, as an abort or running out of memory ends a
// run) on the file named module-failure.bmp: the page's Worker with every program's
// main wrapped so that it throws for that file, in a page of its own.
const faultyPrograms = `
const realInstantiate = WebAssembly.instantiate;
const failingRun = (memory, argc, argv) => {
  const bytes = new Uint8Array(memory.buffer);
  const view = new DataView(memory.buffer);
  if (argc < 2 || argc > 8 || argv + 4 * argc > bytes.length) return false;
  const at = view.getUint32(argv + 4 * (argc - 1), true);
  const end = bytes.indexOf(0, at);
  return new TextDecoder().decode(bytes.subarray(at, end)).endsWith("module-failure.bmp");
};
WebAssembly.instantiate = async (module, imports) => {
  const instance = await realInstantiate(module, imports);
  if (!(module instanceof WebAssembly.Module)) return instance;
  const memory = Object.values(instance.exports).find((value) => value instanceof WebAssembly.Memory);
  const exports = Object.fromEntries(
    Object.entries(instance.exports).map(([name, value]) => [
      name,
      typeof value !== "function"
        ? value
        : (...args) => {
            if (args.length === 2 && failingRun(memory, ...args)) throw new WebAssembly.RuntimeError("Aborted(OOM)");
            return value(...args);
          },
    ]),
  );
  return { exports };
};
`;

describe("a module that fails on one file", () => {
  let mainPage;
  let faultContext;
  before(async () => {
    mainPage = page;
    faultContext = await browser.newContext({ viewport: { width: 1280, height: 900 }, serviceWorkers: "block" });
    await faultContext.route("**/worker.js", async (route) => {
      const response = await route.fetch();
      await route.fulfill({ response, body: faultyPrograms + (await response.text()) });
    });
    page = await faultContext.newPage();
    page.on("pageerror", (error) => pageErrors.push(String(error)));
    await page.goto(origin + "/");
    await page.waitForSelector("#status[data-state='ready']", { timeout: 30000 });
  });
  after(async () => {
    await faultContext?.close();
    page = mainPage;
  });

  test("fails that file alone: its card says so and names it, the rest of the choice is converted", async () => {
    await choose([
      { name: "icons.bmp", bytes: example("icons.bmp") },
      { name: "module-failure.bmp", bytes: example("logo.bmp") },
      { name: "logo.bmp", bytes: example("logo.bmp") },
    ]);
    const cards = await page.$$eval("#results .result", (results) =>
      results.map((result) => [result.dataset.outcome, result.querySelector("h3").textContent]),
    );
    assert.deepEqual(cards, [
      ["converted", "Converted: Icon sheet icons.bmp"],
      ["failed", "Failed: Logo picture module-failure.bmp"],
      ["converted", "Converted: Logo picture logo.bmp"],
    ]);
    const failed = await page.locator("#results .result[data-outcome='failed']").innerText();
    assert.match(failed, /The page could not convert module-failure\.bmp/);
    assert.match(failed, /command line/);
    assert.match(failed, /bmp2lgo module-failure\.bmp/);
    assert.equal(await page.textContent("#status"), "Done: 2 converted, 1 failed; 3 downloads offered.");
    assertSums(await downloadAll(), ["qel_sys2.icn", "qel_sys5.ic2", "qel_sys4.lgo"]);
    assert.deepEqual(await axeViolations(), []);
    // The next choice runs on fresh instances.
    await choose([{ name: "logo.bmp", bytes: example("logo.bmp") }]);
    assertSums(await downloadAll(), ["qel_sys4.lgo"]);
  });
});

// After a first visit the page works with no network at all: the server stopped and the
// browser offline, a reload loads the page and its programs and "Try the examples"
// converts the examples, from what the service worker kept.
describe("offline, after a first visit", () => {
  let mainPage;
  let offlineContext;
  let site;
  before(async () => {
    mainPage = page;
    site = await serveSite(siteDir);
    offlineContext = await browser.newContext({ viewport: { width: 1280, height: 900 }, acceptDownloads: true });
    page = await offlineContext.newPage();
    page.on("pageerror", (error) => pageErrors.push(String(error)));
    await page.goto(site.origin + "/");
    await page.waitForSelector("#status[data-state='ready']", { timeout: 30000 });
    // Controlled once the service worker has kept every file and taken the page.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
  });
  after(async () => {
    await offlineContext?.close();
    site?.server.close();
    page = mainPage;
  });

  test("a reload and the examples work with the server gone, and the page can be installed", async () => {
    assert.deepEqual(site.missing, []);
    site.server.close();
    site.server.closeAllConnections();
    await offlineContext.setOffline(true);
    await page.reload();
    await page.waitForSelector("#status[data-state='ready']", { timeout: 30000 });
    assert.ok(
      await page.evaluate(() => navigator.serviceWorker.controller !== null),
      "the page is not its service worker's",
    );
    const done = await conversions();
    await page.click("#try-examples");
    await waitForConversion(done);
    assertSums(await downloadAll(), ["qel_sys2.icn", "qel_sys5.ic2", "qel_sys4.lgo"]);

    // The web app manifest: the page's name and its icons, which load.
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector("link[rel=manifest]");
      const response = await fetch(link.href);
      const body = await response.json();
      const icons = await Promise.all(
        body.icons.map(async (icon) => {
          const image = new Image();
          image.src = new URL(icon.src, link.href).href;
          await image.decode();
          return [icon.sizes, image.naturalWidth];
        }),
      );
      return { name: body.name, start: body.start_url, display: body.display, icons };
    });
    assert.equal(manifest.name, await page.title());
    assert.equal(manifest.display, "standalone");
    assert.deepEqual(manifest.icons.slice(1), [
      ["192x192", 192],
      ["512x512", 512],
    ]);
  });
});
