// The page: takes the chosen or dropped files, runs the converters on them and shows
// their messages, their output files as the host will show them, and the downloads.
import { bmpFields, colourEntry, colourHex, kindOf, kinds, luminance } from "./files.js";
import { loadPrograms, runProgram } from "./programs.js";

const statusLine = document.getElementById("status");
const input = document.getElementById("file-input");
const dropZone = document.getElementById("drop-zone");
const resultsSection = document.getElementById("results");
const resultList = document.getElementById("result-list");

let facts = null;
let conversion = 0;
// Blob URLs of the results on show, and those made since; the old ones are let go
// when new results replace them.
let shownUrls = [];
let newUrls = [];

function setStatus(state, text) {
  statusLine.dataset.state = state;
  statusLine.textContent = text;
}

// el("p", {class: "x"}, "text", child...): an element with attributes and children.
function el(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (value !== undefined && value !== null && value !== false) {
      node.setAttribute(name, value === true ? "" : String(value));
    }
  }
  for (const child of children.flat(Infinity)) {
    if (child !== undefined && child !== null && child !== false) {
      node.append(child);
    }
  }
  return node;
}

function blobUrl(bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  newUrls.push(url);
  return url;
}

function bytesText(count) {
  return `${count.toLocaleString("en")} bytes`;
}

// ---- Messages --------------------------------------------------------------------

const shiftJis = new TextDecoder("shift_jis");

// The program's output as its messages (one line each, an empty line after each),
// every one beside its English meaning from the program's own table.
function messagesBlock(program, args, printed) {
  const vocabulary = facts.messages[program] ?? [];
  const lines = shiftJis
    .decode(printed)
    .split("\n")
    .filter((line) => line !== "");
  const rows = lines.map((line) => {
    const known = vocabulary.find((message) => message.text === line);
    return el(
      "tr",
      {},
      el("td", { lang: "ja" }, line),
      el("td", {}, known ? known.english : "(not one of the program's messages)"),
    );
  });
  return el(
    "div",
    { class: "messages" },
    el("p", { class: "command" }, el("code", {}, ["$", program, ...args].join(" "))),
    el(
      "table",
      {},
      el("caption", { class: "visually-hidden" }, `Messages of ${program}`),
      el("thead", {}, el("tr", {}, el("th", { scope: "col" }, "Message"), el("th", { scope: "col" }, "Meaning"))),
      el("tbody", {}, rows),
    ),
  );
}

// ---- Pictures --------------------------------------------------------------------

function scroller(label, content) {
  return el("div", { class: "scroller", tabindex: 0, role: "region", "aria-label": label }, content);
}

function scaleControl(scales, initial, onChange) {
  const select = el(
    "select",
    {},
    scales.map((scale) => el("option", { value: scale, selected: scale === initial }, `${scale} ×`)),
  );
  select.addEventListener("change", () => onChange(Number(select.value)));
  return el("label", {}, "Enlarge ", select);
}

// The icon sheet icn2bmp drew, with the grid of cells and boot icons laid over it.
function sheetGrid() {
  const { columns, rows, half_cell: half, bands, cells_per_band: perBand, boot_icons: boots } = facts.sheet;
  const box = (x, y, width, height, label, split) =>
    el(
      "div",
      {
        class: split ? "cell split" : "cell",
        style:
          `left:${(100 * x) / columns}%;top:${(100 * y) / rows}%;` +
          `width:${(100 * width) / columns}%;height:${(100 * height) / rows}%`,
      },
      el("span", {}, label),
    );
  const cells = [];
  for (let band = 0; band < bands; ++band) {
    for (let column = 0; column < perBand; ++column) {
      cells.push(box(2 * half * column, half * band, 2 * half, half, String(perBand * band + column), true));
    }
  }
  for (let boot = 0; boot < boots; ++boot) {
    cells.push(box(half * boot, half * bands, half, half, `b${boot}`, false));
  }
  return el("div", { class: "grid", "aria-hidden": "true" }, cells);
}

// A picture at 1:1 and enlarged (crisp pixels), optionally with the sheet's grid.
function pictureViews(bmp, width, height, description, { grid = false, scale = 2 } = {}) {
  const url = blobUrl(bmp, "image/bmp");
  const picture = (extra) => el("img", { src: url, width, height, alt: `${description}${extra}` });

  const enlarged = el("div", { class: "enlarged-view", style: `--scale:${scale};--width:${width}` });
  enlarged.append(picture(", enlarged"));
  const controls = [scaleControl([2, 3, 4, 6], scale, (value) => enlarged.style.setProperty("--scale", value))];
  if (grid) {
    const overlay = sheetGrid();
    enlarged.append(overlay);
    const box = el("input", { type: "checkbox", checked: true });
    box.addEventListener("change", () => {
      overlay.hidden = !box.checked;
    });
    controls.push(el("label", {}, box, " Grid and cell numbers"));
  }

  return el(
    "div",
    { class: "pictures" },
    el(
      "figure",
      { class: "actual-size" },
      scroller(`${description}, actual size`, picture(", actual size")),
      el("figcaption", {}, "Actual size (1:1)"),
    ),
    el(
      "figure",
      { class: "enlarged" },
      el("div", { class: "controls" }, controls),
      scroller(`${description}, enlarged`, enlarged),
      el(
        "figcaption",
        {},
        grid ? "Enlarged, with the cell numbers 0 to 127 and the boot icons b0 to b7" : "Enlarged",
      ),
    ),
  );
}

function swatch(colour, label, note) {
  return el(
    "li",
    {},
    el("span", { class: "swatch", style: `background:${colourHex(colour)}` }),
    el("span", {}, label, " ", el("code", {}, colourHex(colour)), note ? ` ${note}` : ""),
  );
}

// The 16 colours of a 16-colour BMP that lgo2bmp drew: its colour table.
function paletteBlock(bmp) {
  const entries = [];
  for (let index = 0; index < facts.logo.colours; ++index) {
    const colour = colourEntry(bmp, index);
    if (colour !== null) {
      entries.push(swatch(colour, `${index}:`));
    }
  }
  return el("div", {}, el("h4", {}, "Palette"), el("ol", { class: "palette" }, entries));
}

function downloadsBlock(files) {
  return el(
    "div",
    { class: "downloads" },
    el("h4", {}, "Downloads"),
    el(
      "ul",
      {},
      [...files].map(([name, bytes]) =>
        el(
          "li",
          {},
          el("a", { href: blobUrl(bytes, "application/octet-stream"), download: name }, name),
          ` (${bytesText(bytes.length)})`,
        ),
      ),
    ),
  );
}

// ---- The sheet's ink -------------------------------------------------------------

// How often each colour occurs in the used part of the sheet (its bottom rows and
// left columns), as the browser decodes the picture.
async function sheetColourCounts(bytes) {
  const { columns, rows } = facts.sheet;
  const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/bmp" }), {
    colorSpaceConversion: "none",
    premultiplyAlpha: "none",
  });
  const canvas = document.createElement("canvas");
  canvas.width = columns;
  canvas.height = rows;
  const context = canvas.getContext("2d", { willReadFrequently: true });
  context.drawImage(bitmap, 0, bitmap.height - rows, columns, rows, 0, 0, columns, rows);
  bitmap.close();
  const pixels = context.getImageData(0, 0, columns, rows).data;
  const counts = new Map();
  for (let i = 0; i < pixels.length; i += 4) {
    const key = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  return counts;
}

const colourOfKey = (key) => ({ red: key >> 16, green: (key >> 8) & 0xff, blue: key & 0xff });
const keyOfColour = ({ red, green, blue }) => (red << 16) | (green << 8) | blue;

async function inkBlock(bytes) {
  const block = el(
    "div",
    { class: "ink" },
    el("h4", {}, "Ink: colour index 0"),
    el(
      "p",
      {},
      "Every pixel of colour index 0 becomes a set bit, which the host draws black; " +
        "every other index becomes white. The colours themselves play no part.",
    ),
  );
  const ink = colourEntry(bytes, 0);
  if (ink === null) {
    block.append(el("p", {}, "The file holds no colour for index 0."));
    return block;
  }
  let counts;
  try {
    counts = await sheetColourCounts(bytes);
  } catch {
    block.append(el("ul", { class: "swatches" }, swatch(ink, "Index 0:")));
    block.append(el("p", {}, "The browser could not draw this picture, so its colours are not compared."));
    return block;
  }
  const total = facts.sheet.columns * facts.sheet.rows;
  const share = (count) => `(${Math.round((100 * count) / total)}% of the used area)`;
  const inkKey = keyOfColour(ink);
  let paper = null;
  for (const [key, count] of counts) {
    if (key !== inkKey && (paper === null || count > paper.count)) {
      paper = { key, count };
    }
  }
  const list = el("ul", { class: "swatches" }, swatch(ink, "Index 0, the ink:", share(counts.get(inkKey) ?? 0)));
  block.append(list);
  if (paper !== null) {
    const paperColour = colourOfKey(paper.key);
    list.append(swatch(paperColour, "The colour the sheet uses most besides it:", share(paper.count)));
    if (luminance(ink) > luminance(paperColour)) {
      block.append(
        el(
          "p",
          { class: "warning" },
          el("strong", {}, "Warning: "),
          `index 0 (${colourHex(ink)}) is lighter than the colour the sheet uses most besides it ` +
            `(${colourHex(paperColour)}), so the icons are most likely inverted: the host draws ` +
            "index 0 black. Give the ink colour index 0 in your paint program.",
        ),
      );
    }
  }
  return block;
}

// ---- Conversions -----------------------------------------------------------------

function describeBmp(bytes) {
  const fields = bmpFields(bytes);
  if (fields === null) {
    return `${bytesText(bytes.length)}, not a BMP`;
  }
  return `${fields.bitCount}-bit BMP, ${fields.width} × ${fields.height} pixels, ${bytesText(bytes.length)}`;
}

function card(title, ...content) {
  return el("article", { class: "result" }, el("h3", {}, title), content);
}

function names(...files) {
  return files.flatMap((file, i) => [i > 0 ? ", " : "", el("code", {}, file.name)]);
}

const iconsDescription = "The 128 system icons and 8 boot icons as the host shows them";
const logoDescription = "The logo as the host shows it";

function iconsShown(bmp) {
  const { columns, rows } = facts.sheet;
  return [
    el("h4", {}, "The icons as the host shows them"),
    el(
      "p",
      {},
      "Drawn from the icon files by icn2bmp: ink black on white; the grey area is the unused part of the boot strip. " +
        "Each cell is two 32 × 32 icons, its left half and its right half.",
    ),
    pictureViews(bmp, columns, rows, iconsDescription, { grid: true, scale: 2 }),
  ];
}

function logoShown(bmp) {
  return [
    el("h4", {}, "The logo as the host shows it"),
    el("p", {}, "Drawn from the logo file by lgo2bmp, with its 16 colours."),
    pictureViews(bmp, facts.logo.width, facts.logo.height, logoDescription, { scale: 3 }),
    paletteBlock(bmp),
  ];
}

// The programs that draw the host's files: the files each reads (their keys in
// facts.files), the picture it is asked to draw, named as the demo names it, and how
// the picture is shown.
const drawings = {
  icons: {
    program: "icn2bmp",
    title: "Icon files ",
    reads: ["system_icons", "boot_icons"],
    picture: "icons-preview.bmp",
    shown: iconsShown,
  },
  logo: { program: "lgo2bmp", title: "Logo file ", reads: ["logo"], picture: "logo-preview.bmp", shown: logoShown },
};

// The programs that convert a picture, and what else its card shows of the picture.
const converters = {
  [kinds.sheet]: { program: "bmp2icn", title: "Icon sheet ", drawing: drawings.icons, more: inkBlock },
  [kinds.logoPicture]: { program: "bmp2lgo", title: "Logo picture ", drawing: drawings.logo, more: null },
};

const fileNames = (drawing) => drawing.reads.map((key) => facts.files[key].name);

// A drawing's program on the host's files, keyed by the names it reads: its command and
// messages, and the picture it drew (undefined when it drew none).
async function draw(drawing, inputs) {
  const run = await runProgram(drawing.program, [drawing.picture], inputs);
  return {
    run,
    messages: messagesBlock(drawing.program, [drawing.picture], run.printed),
    bmp: run.outputs.get(drawing.picture),
  };
}

async function convertPicture(converter, file) {
  const inputPath = `/input/${file.name}`;
  const run = await runProgram(converter.program, [inputPath], { [inputPath]: file.bytes });
  const result = card([converter.title, names(file)], el("p", {}, describeBmp(file.bytes)));
  result.append(messagesBlock(converter.program, [file.name], run.printed));
  if (run.outputs.size === 0) {
    return result;
  }
  result.append(downloadsBlock(run.outputs));
  if (converter.more) {
    result.append(await converter.more(file.bytes));
  }
  const { drawing } = converter;
  const outputs = fileNames(drawing);
  if (outputs.every((name) => run.outputs.has(name))) {
    const drawn = await draw(drawing, Object.fromEntries(outputs.map((name) => [name, run.outputs.get(name)])));
    result.append(...(drawn.bmp ? drawing.shown(drawn.bmp) : [drawn.messages]));
  }
  return result;
}

// The host's files chosen for a drawing, by their keys in facts.files, given to its
// program under the names it reads, whatever they were called here.
async function drawHostFiles(drawing, chosen) {
  const given = drawing.reads.filter((key) => chosen[key]);
  const inputs = Object.fromEntries(given.map((key) => [facts.files[key].name, chosen[key].bytes]));
  const { run, messages, bmp } = await draw(drawing, inputs);
  const result = card([drawing.title, names(...given.map((key) => chosen[key]))], messages);
  if (given.length < drawing.reads.length) {
    result.append(
      el(
        "p",
        { class: "hint" },
        `${drawing.program} needs both ${fileNames(drawing).join(" and ")}: choose them together.`,
      ),
    );
  }
  if (bmp) {
    result.append(downloadsBlock(run.outputs), ...drawing.shown(bmp));
  }
  return result;
}

// One conversion per picture; the two icon files of one choice go to icn2bmp together.
function planJobs(files) {
  const jobs = [];
  let system = null;
  let boot = null;
  for (const file of files) {
    const kind = kindOf(file.name, file.bytes, facts);
    switch (kind) {
      case kinds.sheet:
      case kinds.logoPicture:
        jobs.push(() => convertPicture(converters[kind], file));
        break;
      case kinds.logoFile:
        jobs.push(() => drawHostFiles(drawings.logo, { logo: file }));
        break;
      case kinds.systemIcons:
        system = file;
        break;
      case kinds.bootIcons:
        boot = file;
        break;
    }
  }
  if (system || boot) {
    jobs.push(() => drawHostFiles(drawings.icons, { system_icons: system, boot_icons: boot }));
  }
  return jobs;
}

async function convertFiles(fileList) {
  if (facts === null || fileList.length === 0) {
    return;
  }
  const mine = ++conversion;
  setStatus("busy", "Converting…");
  const files = await Promise.all(
    fileList.map(async (file) => ({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) })),
  );
  input.value = "";  // so that choosing the same file again, after an edit, converts it again
  const cards = [];
  try {
    for (const job of planJobs(files)) {
      cards.push(await job());
    }
  } catch (error) {
    cards.push(card("A program stopped unexpectedly", el("p", {}, String(error))));
  }
  if (mine !== conversion) {
    return;
  }
  shownUrls.forEach((url) => URL.revokeObjectURL(url));
  shownUrls = newUrls;
  newUrls = [];
  resultList.replaceChildren(...cards);
  resultsSection.hidden = false;
  statusLine.dataset.run = String(mine);
  const offered = resultList.querySelectorAll("a[download]").length;
  setStatus(
    "done",
    `Done: ${fileList.length} file${fileList.length === 1 ? "" : "s"} taken, ` +
      `${offered} download${offered === 1 ? "" : "s"} offered.`,
  );
}

// ---- Wiring ----------------------------------------------------------------------

input.addEventListener("change", () => {
  convertFiles([...input.files]);
});

// A file dropped anywhere but the zone is ignored, not opened by the browser in place of the page.
for (const type of ["dragover", "drop"]) {
  document.addEventListener(type, (event) => event.preventDefault());
}
dropZone.addEventListener("dragover", (event) => {
  event.preventDefault();
  event.dataTransfer.dropEffect = "copy";
  dropZone.classList.add("dragging");
});
dropZone.addEventListener("dragleave", () => dropZone.classList.remove("dragging"));
dropZone.addEventListener("drop", (event) => {
  event.preventDefault();
  dropZone.classList.remove("dragging");
  convertFiles([...event.dataTransfer.files]);
});

try {
  const response = await fetch("facts.json");
  if (!response.ok) {
    throw new Error(`facts.json: ${response.status} ${response.statusText}`);
  }
  const loaded = await response.json();
  await loadPrograms();
  facts = loaded;
  input.disabled = false;
  setStatus("ready", "Ready: choose or drop files. Everything runs here in the browser; nothing is uploaded.");
} catch (error) {
  setStatus("failed", `The converters could not be loaded: ${error}`);
}
