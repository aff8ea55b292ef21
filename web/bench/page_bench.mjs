// The page's speed beside the programs': for each input, the median time from the
// page seeing a file chosen to the downloads offered (the page's "conversion" measure:
// reading the file's start, the program's run in the Worker, the drawing of its files,
// the results in place), against the median whole run of the native program on the
// same file (process start and flushed writes included).  The page's time leaves out
// what the browser takes to hand a chosen file to a page.  Beside it, measured from
// outside: from choosing the file (playwright) to the page saying it is done, less
// the same for an empty page that only offers two links.  Figures only.
//
// Settings, from the environment (the target page_bench sets them):
//   SITE_DIR, SITE_NODE_MODULES, CHROMIUM, EXAMPLES_DIR   as for the page's test
//   NATIVE_DIR   a native Release build's folder (icon/bmp2icn, logo/bmp2lgo)
//   BENCH_DIR    a folder for the inputs and the native runs' outputs, on the disk the
//                build is on (made anew)
//   ROUNDS       conversions measured per input (15)
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { launchChromium, serveSite } from "../test/site.mjs";

const siteDir = process.env.SITE_DIR;
const nodeModules = process.env.SITE_NODE_MODULES;
const examplesDir = process.env.EXAMPLES_DIR;
const nativeDir = process.env.NATIVE_DIR;
const benchDir = process.env.BENCH_DIR;
const rounds = Number(process.env.ROUNDS ?? 15);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// ---- The inputs --------------------------------------------------------------------

// A BMP with a 40-byte header: `bits` 8 (with `palette`, 1024 bytes) or 24, rows
// bottom row first, each padded to 4 bytes; pixel(x, y) is an index or [b, g, r].
function bmp(width, height, bits, palette, pixel) {
  const stride = Math.ceil((width * bits) / 32) * 4;
  const offBits = 54 + (palette ? palette.length : 0);
  const bytes = Buffer.alloc(offBits + stride * height);
  bytes.write("BM", 0, "latin1");
  bytes.writeUInt32LE(bytes.length, 2);
  bytes.writeUInt32LE(offBits, 10);
  bytes.writeUInt32LE(40, 14);
  bytes.writeInt32LE(width, 18);
  bytes.writeInt32LE(height, 22);
  bytes.writeUInt16LE(1, 26);
  bytes.writeUInt16LE(bits, 28);
  bytes.writeUInt32LE(stride * height, 34);
  if (palette) {
    bytes.writeUInt32LE(palette.length / 4, 46);
    palette.copy(bytes, 54);
  }
  for (let row = 0; row < height; ++row) {
    const y = height - 1 - row;
    for (let x = 0; x < width; ++x) {
      const at = offBits + row * stride + (x * bits) / 8;
      const value = pixel(x, y);
      if (bits === 8) {
        bytes[at] = value;
      } else {
        bytes.set(value, at);
      }
    }
  }
  return bytes;
}

// The example sheet (8 bits, 512 x 544) repeated over 2048 x 4096, by index and by colour.
function tiledSheets() {
  const example = readFileSync(path.join(examplesDir, "icons.bmp"));
  const offBits = example.readUInt32LE(10);
  const palette = example.subarray(54, offBits);
  const index = (x, y) => example[offBits + (543 - (y % 544)) * 512 + (x % 512)];
  const colour = (x, y) => palette.subarray(4 * index(x, y), 4 * index(x, y) + 3);
  return [
    {
      name: "sheet-8-bit.bmp",
      program: "bmp2icn",
      bytes: bmp(2048, 4096, 8, palette, index),
      what: "2048 x 4096, 8 bits",
    },
    {
      name: "sheet-24-bit.bmp",
      program: "bmp2icn",
      bytes: bmp(2048, 4096, 24, null, colour),
      what: "2048 x 4096, 24 bits",
    },
  ];
}

const inputs = [
  ...tiledSheets(),
  { name: "icons.bmp", program: "bmp2icn", what: "examples/icons.bmp" },
  { name: "logo.bmp", program: "bmp2lgo", what: "examples/logo.bmp" },
].map((input) => ({ ...input, bytes: input.bytes ?? readFileSync(path.join(examplesDir, input.name)) }));

// Each input in a folder of its own, where the native program runs and writes.
rmSync(benchDir, { recursive: true, force: true });
for (const input of inputs) {
  input.folder = path.join(benchDir, path.basename(input.name, ".bmp"));
  input.path = path.join(input.folder, input.name);
  mkdirSync(input.folder, { recursive: true });
  writeFileSync(input.path, input.bytes);
}

// ---- The native run ----------------------------------------------------------------

const nativePrograms = { bmp2icn: "icon/bmp2icn", bmp2lgo: "logo/bmp2lgo" };

// The median of `rounds` rounds of 10 whole runs of the input's program in its folder,
// each round timed by the shell that starts the runs, after one run that must start.
function nativeRun({ program, folder, name }) {
  const executable = path.join(nativeDir, nativePrograms[program]);
  execFileSync(executable, [name], { cwd: folder, stdio: "ignore" });
  const script =
    'cd "$1"; start=$(date +%s%N); for i in 1 2 3 4 5 6 7 8 9 10; do "$0" "$2" >/dev/null 2>&1; done; ' +
    "echo $(( $(date +%s%N) - start ))";
  const times = [];
  for (let round = 0; round < rounds; ++round) {
    const nanoseconds = execFileSync("bash", ["-c", script, executable, folder, name], {
      encoding: "utf8",
    });
    times.push(Number(nanoseconds) / 10 / 1e6);
  }
  return median(times);
}

// ---- The page ----------------------------------------------------------------------

// A page that takes a chosen file and offers two links, and nothing else; like the
// page, it empties the input so that the same file chosen again is taken again.
const emptyPage = `<!doctype html><meta charset="utf-8"><title>empty</title>
<input type="file" id="file-input"><p id="status"></p><div id="links"></div>
<script>
const input = document.getElementById("file-input");
input.addEventListener("change", () => {
  const links = ["a", "b"].map((name) => {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([name]));
    link.download = name;
    link.textContent = name;
    return link;
  });
  document.getElementById("links").replaceChildren(...links);
  input.value = "";
  const status = document.getElementById("status");
  status.dataset.run = String(Number(status.dataset.run ?? 0) + 1);
  status.dataset.state = "done";
});
</script>`;

// Chooses the file and waits until the status says done: the milliseconds from the
// choice to that, in node, and the page's own "conversion" measure (null on the empty page).
async function chooseOnce(page, input) {
  const previous = Number((await page.getAttribute("#status", "data-run")) ?? 0);
  const done = page.waitForFunction(
    (run) => {
      const status = document.getElementById("status");
      return status.dataset.state === "done" && Number(status.dataset.run) > run;
    },
    previous,
    { polling: 1, timeout: 30000 },
  );
  const start = performance.now();
  await page.setInputFiles("#file-input", input.path);
  await done;
  const total = performance.now() - start;
  const measured = await page.evaluate(() => {
    const entries = performance.getEntriesByName("conversion");
    performance.clearMeasures("conversion");
    return entries.length > 0 ? entries.at(-1).duration : null;
  });
  return { total, measured };
}

// A person takes longer than this between seeing the results and choosing again; the
// page makes the programs' next instances meanwhile.
const pause = 250;

async function timePage(page, input) {
  await chooseOnce(page, input); // the first, warming up
  const totals = [];
  const measured = [];
  for (let round = 0; round < rounds; ++round) {
    await new Promise((resolve) => setTimeout(resolve, pause));
    const times = await chooseOnce(page, input);
    totals.push(times.total);
    measured.push(times.measured);
  }
  return { total: median(totals), measured: measured[0] === null ? null : median(measured) };
}

const { server, origin } = await serveSite(siteDir, { "/empty.html": emptyPage });
const browser = await launchChromium(nodeModules);
try {
  const page = await browser.newPage();
  await page.goto(`${origin}/empty.html`);
  const empty = await timePage(page, inputs[0]);
  await page.goto(`${origin}/`);
  await page.waitForSelector("#status[data-state='ready']", { timeout: 30000 });

  const ms = (value) => `${value.toFixed(1)} ms`;
  console.log(
    `The page in Chromium against the native program, medians of ${rounds} runs; ` +
      `the browser's own time to hand a chosen file to an empty page and offer two links: ${ms(empty.total)}.`,
  );
  console.log(
    "| input | native whole run | page, file seen to downloads offered | ratio " +
      "| page, file chosen to done, less the empty page's | ratio |",
  );
  console.log("|---|---|---|---|---|---|");
  for (const input of inputs) {
    const native = nativeRun(input);
    const { measured, total } = await timePage(page, input);
    const outside = total - empty.total;
    // A page without the "conversion" measure (an older one) shows only the outside figure.
    const inside = measured === null ? ["-", "-"] : [ms(measured), (measured / native).toFixed(2)];
    console.log(
      `| ${input.what} (${input.program}) | ${ms(native)} | ${inside.join(" | ")} ` +
        `| ${ms(outside)} | ${(outside / native).toFixed(2)} |`,
    );
  }
} finally {
  await browser.close();
  server.close();
}
