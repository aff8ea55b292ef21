// The page: takes the chosen or dropped files (or the examples that come with it), runs
// the converters on them and shows their messages with what they said on standard
// error, their output files as the host will show them, and the downloads; a refused
// picture as the browser draws it.
import { detailLines, detailsList, lineKinds, shellWord } from "./details.js";
import { colourEntry, colourHex, kindOf, kinds } from "./files.js";
import { chooseFiles, convert, loadPrograms } from "./programs.js";
import { difference, differenceColours, drawnPart, pixelsOf } from "./compare.js";
import { zipSync } from "./fflate.js";

const statusLine = document.getElementById("status");
const input = document.getElementById("file-input");
const examplesButton = document.getElementById("try-examples");
const thresholdInput = document.getElementById("threshold");
const thresholdSlider = document.getElementById("threshold-slider");
const thresholdError = document.getElementById("threshold-error");
const usualButton = document.getElementById("threshold-usual");
const invertBox = document.getElementById("invert");
const settings = document.getElementById("settings");
const resultsSection = document.getElementById("results");
const resultList = document.getElementById("result-list");
const choiceDownload = document.getElementById("choice-download");

let facts = null;
// The files of the last choice, converted again when the threshold changes.
let lastChoice = [];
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

// A download's address.  A host file (a few kilobytes) is written into it (a data:
// address), which costs a tenth of a millisecond; a Blob and its address each cost a
// round trip to the browser's blob registry, about half a millisecond apiece, before
// the downloads can be offered.  Larger files, and browsers without toBase64, get a Blob.
const inlineLimit = 64 * 1024;
function downloadUrl(bytes) {
  if (bytes.length <= inlineLimit && typeof bytes.toBase64 === "function") {
    return `data:application/octet-stream;base64,${bytes.toBase64()}`;
  }
  return blobUrl(bytes, "application/octet-stream");
}

function bytesText(count) {
  return `${count.toLocaleString("en")} bytes`;
}

// ---- Messages --------------------------------------------------------------------

const shiftJis = new TextDecoder("shift_jis");

// The program's output as its messages (one line each, an empty line after each),
// every one beside its English meaning from the program's own table, and under them
// what it said on standard error.  `args` are the arguments as the command is shown;
// the program was given the file `given` where the command shows `shown`.
function messagesBlock(program, args, run, { given, shown } = {}) {
  const vocabulary = facts.messages[program] ?? [];
  const lines = shiftJis
    .decode(run.printed)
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
    detailsList(document, run.stderr, { program, given, shown }),
  );
}

// ---- Pictures --------------------------------------------------------------------

// How pictures are shown, the same in every card and kept when the results are made
// again: fitted to the width or at a whole scale (crisp pixels either way), and whether
// the sheet's grid is laid over the icons.
const view = { scale: "fit", grid: true };
const scales = ["fit", "1", "2", "3", "4", "6"];

function applyView() {
  for (const viewer of document.querySelectorAll(".viewer")) {
    viewer.dataset.scale = view.scale;
    viewer.style.setProperty("--scale", view.scale === "fit" ? 1 : view.scale);
    viewer.querySelector("select").value = view.scale;
    const box = viewer.querySelector("input[type=checkbox]");
    if (box) {
      box.checked = view.grid;
    }
    viewer.querySelectorAll(".grid").forEach((grid) => (grid.hidden = !view.grid));
  }
}

function viewControls(grid) {
  const select = el(
    "select",
    {},
    scales.map((scale) =>
      el("option", { value: scale, selected: scale === view.scale }, scale === "fit" ? "Fit the width" : `${scale}:1`),
    ),
  );
  select.addEventListener("change", () => {
    view.scale = select.value;
    applyView();
  });
  const controls = [el("label", {}, "Scale ", select)];
  if (grid) {
    const box = el("input", { type: "checkbox", checked: view.grid });
    box.addEventListener("change", () => {
      view.grid = box.checked;
      applyView();
    });
    controls.push(el("label", {}, box, " Grid and cell numbers"));
  }
  return el("div", { class: "controls" }, controls);
}

// One picture of a viewer: `content` (an img or a canvas of `width` x `height`) in a
// frame that scrolls sideways when it is enlarged past the page's width.
function panel(width, height, label, caption, ...content) {
  return el(
    "figure",
    { class: "panel" },
    el(
      "div",
      { class: "frame", tabindex: 0, role: "region", "aria-label": label },
      el("div", { class: "picture", style: `--width:${width}` }, content),
    ),
    el("figcaption", {}, caption),
  );
}

function viewer(grid, ...panels) {
  return el(
    "div",
    { class: "viewer", "data-scale": view.scale, style: `--scale:${view.scale === "fit" ? 1 : view.scale}` },
    viewControls(grid),
    el("div", { class: "panels" }, panels),
  );
}

// The grid of cells and boot icons laid over the icon sheet icn2bmp drew: made once,
// each drawing given a copy.
let grid = null;
function sheetGrid() {
  grid ??= newSheetGrid();
  const copy = grid.cloneNode(true);
  copy.hidden = !view.grid;
  return copy;
}

function newSheetGrid() {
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

function swatch(colour, label, note) {
  return el(
    "li",
    {},
    el("span", { class: "swatch", style: `background:${colourHex(colour)}` }),
    el("span", {}, label, " ", el("code", {}, colourHex(colour)), note ? ` ${note}` : ""),
  );
}

// The 16 colours of a 16-colour BMP that lgo2bmp drew: its colour table (`header`, as
// the worker read it).
function paletteBlock(header) {
  const entries = [];
  for (let index = 0; index < facts.logo.colours; ++index) {
    const colour = colourEntry(header, index);
    if (colour !== null) {
      entries.push(swatch(colour, `${index}:`));
    }
  }
  return el("div", {}, el("h4", {}, "Palette"), el("ol", { class: "palette" }, entries));
}

// A zip of host files, made when asked for: its entries [path, bytes], each file under
// its real name in a folder named after the picture it came from.
function zipButton(label, zipName, entries) {
  const button = el("button", { type: "button", class: "zip" }, label);
  button.addEventListener("click", () => {
    const zip = zipSync(Object.fromEntries(entries()));
    el("a", { href: blobUrl(zip, "application/zip"), download: zipName }).click();
  });
  return button;
}

// The files of one card, each under its real name (a second sheet's files carry the
// same names: its card's zip keeps them apart in its own folder).  `folder`: the card's
// folder name in the zips.
function downloadsBlock(files, folder) {
  const entries = () => [...files].map(([name, bytes]) => [`${folder}/${name}`, bytes]);
  const block = el(
    "div",
    { class: "downloads", "data-folder": folder },
    el("h4", {}, "Downloads"),
    el(
      "ul",
      {},
      [...files].map(([name, bytes]) =>
        el("li", {}, el("a", { href: downloadUrl(bytes), download: name }, name), ` (${bytesText(bytes.length)})`),
      ),
    ),
    files.size > 1 ? el("p", {}, zipButton(`Download all as ${folder}.zip`, `${folder}.zip`, entries)) : null,
  );
  block.zipEntries = entries;
  return block;
}

// The zips' folders of the cards of a choice: each picture's name without its
// extension, each once (the second of two the same followed by " (2)").
function folderNames() {
  const taken = new Set();
  return (name) => {
    const stem = (name.includes(".") ? name.slice(0, name.lastIndexOf(".")) : name) || "files";
    let folder = stem;
    for (let n = 2; taken.has(folder); ++n) {
      folder = `${stem} (${n})`;
    }
    taken.add(folder);
    return folder;
  };
}

// ---- The sheet's ink -------------------------------------------------------------

// What bmp2icn's note says brightness decided: {greys, inks} (pixels neither black nor
// white, and how many of them became ink), or null when it said nothing of it (every
// pixel was black or white).
function greysNoted(stderr) {
  const noted = / (\d+) pixels were neither black nor white .*?; (\d+) of them became ink/.exec(stderr);
  return noted ? { greys: Number(noted[1]), inks: Number(noted[2]) } : null;
}

function brightnessNote(stderr) {
  const noted = greysNoted(stderr);
  return el(
    "p",
    { class: "ink-count" },
    noted === null
      ? "Every pixel it read was black or white (transparent ones laid on white), so the line decided nothing."
      : `${noted.greys.toLocaleString("en")} pixels were neither black nor white: ` +
          `${noted.inks.toLocaleString("en")} of them became ink, the other ${(noted.greys - noted.inks).toLocaleString("en")} paper.`,
  );
}

// The brightness line a reading draws (the threshold, or the usual one).
const lineOf = ({ threshold }) => (threshold === "" ? facts.threshold.usual : Number(threshold));

// The rule bmp2icn applied to this sheet, as its run shows: by brightness below the line
// (the threshold given, or the usual one on a true-colour sheet or a PNG), or at or
// above it with --invert, with what the line decided; or colour index 0 with the colour
// it has in the table.  Whether the sheet looks blank, solid or inverted is bmp2icn's to
// say, under its messages.  `reading`: {threshold (the field's text), invert}.
function inkBlock(header, { reading, run }) {
  const { threshold, invert } = reading;
  const line = lineOf(reading);
  const byIndex = threshold === "" && !invert && header !== null && header.kind === "bmp" && header.colours.length > 0;
  if (!byIndex) {
    const options = [threshold === "" ? null : `--threshold=${threshold}`, invert ? "--invert" : null].filter(
      (option) => option,
    );
    const why =
      options.length > 0
        ? `Read with ${options.join(" ")}, also on a sheet with a colour table: `
        : `A ${header !== null && header.kind === "png" ? "PNG" : "true-colour sheet"} is read by brightness: `;
    const which = invert ? `at or above ${line}` : `below ${line}`;
    return el(
      "div",
      { class: "ink" },
      el("h4", {}, invert ? `Ink: lighter than ${line} (inverted)` : `Ink: darker than ${line}`),
      el(
        "p",
        {},
        why +
          `every pixel whose brightness (0.299 R + 0.587 G + 0.114 B, 0 to 255) is ${which} becomes a set bit, ` +
          "which the host draws black; every other pixel becomes white. Transparent pixels are laid on white paper first.",
      ),
      brightnessNote(run.stderr),
    );
  }
  const block = el(
    "div",
    { class: "ink" },
    el("h4", {}, "Ink: colour index 0"),
    el(
      "p",
      {},
      "A sheet with a colour table is read by index: every pixel of colour index 0 becomes a set bit, which the host " +
        "draws black; every other index becomes white, whatever its colour.",
    ),
  );
  const ink = colourEntry(header, 0);
  block.append(
    ink === null
      ? el("p", {}, "The file holds no colour for index 0.")
      : el("ul", { class: "swatches" }, swatch(ink, "Index 0, the ink:")),
  );
  return block;
}

// A picture a program refused, as the browser draws it, or a word that it cannot.
async function pictureAsDrawn(file) {
  const url = URL.createObjectURL(file.blob);
  newUrls.push(url);
  const image = el("img", { src: url, alt: `${file.name} as your browser draws it` });
  try {
    await image.decode();
  } catch {
    return el("p", { class: "hint drawn" }, "Your browser cannot draw this file as a picture either.");
  }
  return el(
    "figure",
    { class: "drawn" },
    image,
    el("figcaption", {}, `As your browser draws it: ${image.naturalWidth} × ${image.naturalHeight} pixels`),
  );
}

// ---- Conversions -----------------------------------------------------------------

function describeBmp(file) {
  const { header } = file;
  if (header === null) {
    return `${bytesText(file.size)}, not a BMP`;
  }
  const format = header.kind === "png" ? "PNG" : "BMP";
  return `${header.bitCount}-bit ${format}, ${header.width} × ${header.height} pixels, ${bytesText(file.size)}`;
}

// The outcomes of a card, each said in words in its heading (and shown in a colour of
// its own).
const outcomes = {
  converted: "Converted",
  warned: "Converted with a warning",
  refused: "Refused",
  failed: "Failed",
};

function card(outcome, title, ...content) {
  return el(
    "article",
    { class: "result", "data-outcome": outcome },
    el("h3", { tabindex: -1 }, el("span", { class: "outcome" }, `${outcomes[outcome]}:`), " ", title),
    content,
  );
}

// A run's outcome: refused when it wrote nothing, converted with a warning when it
// warned on standard error.
function outcomeOf(run, wrote, names) {
  if (!wrote) {
    return "refused";
  }
  return detailLines(run.stderr, names).some(({ kind }) => kind === lineKinds.warning) ? "warned" : "converted";
}

// A job the module failed on (it ran out of memory, or stopped on a fault of its own):
// named, with the program's command for the user's own computer, which can.
function failedCard({ title, files, command }, error) {
  return card(
    "failed",
    [title, names(...files)],
    el(
      "p",
      {},
      `The page could not convert ${files.map((file) => file.name).join(" and ")}: the converter stopped in the ` +
        "browser before it finished. The programs on the command line take it: on your own computer, run",
    ),
    el("p", { class: "command" }, el("code", {}, command)),
    el("p", { class: "hint" }, `What the browser said: ${error.message}`),
  );
}

function names(...files) {
  return files.flatMap((file, i) => [i > 0 ? ", " : "", el("code", {}, file.name)]);
}

const iconsDescription = "The 128 system icons and 8 boot icons as the host shows them";
const logoDescription = "The logo as the host shows it";

// How a drawing's picture is shown, made while its programs run: a function of the
// picture and its header that gives the nodes.
// `source`, for icons converted from a chosen sheet: {part (gives a promise of the part
// of the sheet bmp2icn reads as the browser draws it, or null), line (the brightness
// below which a pixel looks like ink)}, shown beside the icons at the same scale with
// a map of where they differ.  `from`: the names of the files shown, which tell the
// frames of one card from another's.
function iconsShown(source, from) {
  const { columns, rows } = facts.sheet;
  return (bmp) => {
    const image = el("img", { width: columns, height: rows, alt: iconsDescription, src: blobUrl(bmp, "image/bmp") });
    const icons = panel(
      columns,
      rows,
      `${iconsDescription}, from ${from}`,
      "The icons as the host will draw them: ink black on white, the unused part of the boot strip grey; " +
        "cells 0 to 127, each two 32 × 32 icons, and boot icons b0 to b7",
      image,
      sheetGrid(),
    );
    // The sheet and the map hold their places from the start (blank until they are
    // drawn), so that nothing moves when they come, nor while the slider moves.
    const sheetLabel = `Your sheet: the bottom ${rows} rows and left ${columns} columns, which bmp2icn reads`;
    const mapLabel = "Where your sheet and the icons differ";
    const sheetCanvas = el("canvas", { width: columns, height: rows, role: "img", "aria-label": sheetLabel });
    const mapCanvas = el("canvas", { width: columns, height: rows, role: "img", "aria-label": mapLabel });
    const mapCaption = el("span", {}, `${mapLabel}: being drawn`);
    const sheetPanel =
      source &&
      panel(columns, rows, `${sheetLabel}, from ${from}`, `${sheetLabel}, as your browser draws it`, sheetCanvas);
    const mapPanel = source && panel(columns, rows, `${mapLabel}, from ${from}`, mapCaption, mapCanvas);
    const shownViewer = source ? viewer(true, sheetPanel, icons, mapPanel) : viewer(true, icons);
    const nodes = [
      el("h4", {}, source ? "Your sheet and the icons as the host shows them" : "The icons as the host shows them"),
      el(
        "p",
        {},
        "Drawn from the icon files by icn2bmp. Each cell is two 32 × 32 icons, its left half and its right half.",
      ),
      shownViewer,
    ];
    if (source !== null) {
      // After the status says done: the sheet is decoded and compared while it is read.
      compare(source, bmp, { viewer: shownViewer, sheetPanel, sheetCanvas, mapPanel, mapCanvas, mapCaption, mapLabel });
    }
    return nodes;
  };
}

// The sheet's part bmp2icn reads, drawn in its panel before the icons, and the map of
// where they differ after them, with its counts; the card's viewer marked
// data-compared when they are in.
async function compare({ part, line, invert }, bmp, shown) {
  let drawnPixels = null;
  let result = null;
  try {
    [drawnPixels, result] = await Promise.all([part(), pixelsOf(bmp)]);
  } catch {
    // shown as a sheet the browser cannot draw
  }
  if (drawnPixels === null || result === null) {
    shown.sheetPanel.replaceWith(
      el("p", { class: "hint panel" }, "Your browser cannot draw this sheet, so it is not shown beside the icons."),
    );
    shown.mapPanel.remove();
  } else {
    shown.sheetCanvas.getContext("2d").putImageData(drawnPixels, 0, 0);
    const { map, counts } = difference(drawnPixels, result, line, invert);
    shown.mapCanvas.getContext("2d").putImageData(map, 0, 0);
    const swatchOf = (colour) => el("span", { class: "swatch", style: `background:rgb(${colour.join(" ")})` });
    shown.mapCaption.replaceChildren(
      `${shown.mapLabel} (${invert ? "at or above" : "darker than"} ${line} counts as drawn in ink; the rest faded): `,
      swatchOf(differenceColours.lost),
      ` drawn as ink but paper in the result, ${counts.lost.toLocaleString("en")} pixels; `,
      swatchOf(differenceColours.gained),
      ` drawn as paper but ink in the result, ${counts.gained.toLocaleString("en")} pixels.`,
    );
  }
  shown.viewer.dataset.compared = "";
}

function logoShown(source, from) {
  const { width, height } = facts.logo;
  return (bmp, header) => {
    const image = el("img", { width, height, alt: logoDescription, src: blobUrl(bmp, "image/bmp") });
    const nodes = [
      el("h4", {}, "The logo as the host shows it"),
      el("p", {}, "Drawn from the logo file by lgo2bmp, with its 16 colours."),
      viewer(
        false,
        panel(width, height, `${logoDescription}, from ${from}`, "The logo as the host will draw it", image),
      ),
      paletteBlock(header),
    ];
    return nodes;
  };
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
  [kinds.sheet]: {
    program: "bmp2icn",
    title: "Icon sheet ",
    drawing: drawings.icons,
    more: inkBlock,
    // The threshold as typed and the invert switch, before the picture's name.
    options: ({ threshold, invert }) => [
      ...(threshold === "" ? [] : [`--threshold=${threshold}`]),
      ...(invert ? ["--invert"] : []),
    ],
  },
  [kinds.logoPicture]: {
    program: "bmp2lgo",
    title: "Logo picture ",
    drawing: drawings.logo,
    more: null,
    options: () => [],
  },
};

const fileNames = (drawing) => drawing.reads.map((key) => facts.files[key].name);

// What a drawing's program asks the worker: to run on the host's files it reads.
const drawRequest = (drawing) => ({ program: drawing.program, args: [drawing.picture], reads: fileNames(drawing) });

// A drawing's run: its command and messages (made when asked for: a sheet's card shows
// them only when no picture came out), and the picture it drew (undefined when it drew
// none).
function drawn(drawing, run) {
  return {
    messages: () =>
      messagesBlock(drawing.program, [drawing.picture], run, {
        given: drawing.picture,
        shown: drawing.picture,
      }),
    bmp: run.outputs.get(drawing.picture),
    header: run.headers.get(drawing.picture),
  };
}

// The part of a chosen sheet that bmp2icn reads, as the browser draws it: decoded once
// for a choice, while the programs run, however often the threshold changes.
const sheetParts = new WeakMap();
function sheetPart(file) {
  if (!sheetParts.has(file.blob)) {
    sheetParts.set(file.blob, drawnPart(file.blob, file.header, facts.sheet.columns, facts.sheet.rows));
  }
  return sheetParts.get(file.blob);
}

// The picture converted and, when the host's files came out, drawn from them by the
// drawing's program in the same request.  `reading`: {threshold (the field's text),
// invert (the switch)}.
// The drawing of the outputs, which comes after them, is added to the card when it
// comes; `later` gets the promise of that.
async function convertPicture(converter, file, reading, later, folder) {
  const inputPath = `/input/${file.name}`;
  const options = converter.options(reading);
  const { drawing } = converter;
  const [converted, drawnToo] = convert(
    converter.program,
    [...options, inputPath],
    { [inputPath]: file.input },
    drawRequest(drawing),
  );
  const shown = drawing.shown(
    drawing === drawings.icons ? { part: () => sheetPart(file), line: lineOf(reading), invert: reading.invert } : null,
    file.name,
  );
  const run = await converted;
  const shownNames = { program: converter.program, given: inputPath, shown: file.name };
  const result = card(
    outcomeOf(run, run.outputs.size > 0, shownNames),
    [converter.title, names(file)],
    el("p", {}, describeBmp(file)),
  );
  const messages = messagesBlock(converter.program, [...options, file.name], run, shownNames);
  if (run.outputs.size === 0) {
    result.append(el("div", { class: "refusal" }, messages, await pictureAsDrawn(file)));
    return result;
  }
  result.append(messages, downloadsBlock(run.outputs, folder));
  if (converter.more) {
    result.append(converter.more(file.header, { reading, run }));
  }
  later.push(
    drawnToo.then(
      (drawRun) => {
        if (drawRun) {
          const { messages, bmp, header } = drawn(drawing, drawRun);
          result.append(...(bmp ? shown(bmp, header) : [messages()]));
        }
      },
      (error) => result.append(el("p", {}, error.message)),
    ),
  );
  return result;
}

// The host's files chosen for a drawing, by their keys in facts.files, given to its
// program under the names it reads, whatever they were called here.
async function drawHostFiles(drawing, chosen, folder) {
  const given = drawing.reads.filter((key) => chosen[key]);
  const inputs = Object.fromEntries(given.map((key) => [facts.files[key].name, chosen[key].input]));
  const request = drawRequest(drawing);
  const run = await convert(request.program, request.args, inputs)[0];
  const { messages, bmp, header } = drawn(drawing, run);
  const shownNames = { program: drawing.program, given: drawing.picture, shown: drawing.picture };
  const result = card(
    outcomeOf(run, bmp !== undefined, shownNames),
    [drawing.title, names(...given.map((key) => chosen[key]))],
    messages(),
  );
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
    const from = given.map((key) => chosen[key].name).join(" and ");
    result.append(downloadsBlock(run.outputs, folder), ...drawing.shown(null, from)(bmp, header));
  }
  return result;
}

// One conversion per picture; the two icon files of one choice go to icn2bmp together.
function planJobs(files) {
  const jobs = [];
  const reading = { threshold: thresholdInput.value.trim(), invert: invertBox.checked };
  const folderOf = folderNames();
  let system = null;
  let boot = null;
  for (const file of files) {
    const kind = kindOf(file, facts);
    switch (kind) {
      case kinds.sheet:
      case kinds.logoPicture: {
        const converter = converters[kind];
        jobs.push({
          title: converter.title,
          files: [file],
          command: [converter.program, ...converter.options(reading), shellWord(file.name)].join(" "),
          run: (later) => convertPicture(converter, file, reading, later, folderOf(file.name)),
        });
        break;
      }
      case kinds.logoFile:
        jobs.push(hostJob(drawings.logo, { logo: file }, folderOf(file.name)));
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
    jobs.push(hostJob(drawings.icons, { system_icons: system, boot_icons: boot }, folderOf((system ?? boot).name)));
  }
  return jobs;
}

function hostJob(drawing, chosen, folder) {
  return {
    title: drawing.title,
    files: Object.values(chosen).filter((file) => file),
    command: `${drawing.program} ${drawing.picture}`,
    run: () => drawHostFiles(drawing, chosen, folder),
  };
}

// What the status says of the cards: how many of each outcome, and the downloads.
function outcomeCounts(cards) {
  const counts = Object.keys(outcomes)
    .map((outcome) => [outcome, cards.filter((result) => result.dataset.outcome === outcome).length])
    .filter(([, count]) => count > 0);
  return counts.map(([outcome, count]) => `${count} ${outcomes[outcome].toLowerCase()}`).join(", ");
}

// `fileList`: Files.  The results, with their downloads, are shown as soon as the
// programs have run, and their drawings added as they come; the time from here to the
// downloads offered is measured as "conversion" (performance.measure), for the
// benchmark, and the status says done once every drawing is in.
// `fresh`: a new choice, whose first result is then brought into sight; `live`: the
// threshold moved, the last results kept until the new ones are ready.
async function convertFiles(fileList, { fresh = true, live = false } = {}) {
  const started = performance.now();
  if (facts === null || fileList.length === 0) {
    return;
  }
  if (!checkThreshold()) {
    setStatus("invalid", "Nothing converted: the threshold is not one bmp2icn takes (see beside it).");
    return;
  }
  lastChoice = fileList;
  const mine = ++conversion;
  setStatus("busy", "Converting…");
  const cards = [];
  const later = [];
  try {
    const chosen = chooseFiles(fileList, facts.sheet.rows);
    // The last results go while the worker reads the new files.
    if (!live) {
      resultList.replaceChildren();
    }
    const headers = await chosen;
    const files = fileList.map((file, i) => ({
      name: file.name,
      size: file.size,
      blob: file,
      header: headers[i],
      input: { chosen: i },
    }));
    input.value = ""; // so that choosing the same file again, after an edit, converts it again
    // Each job alone: a failure of the module is that file's, and the rest still run.
    for (const job of planJobs(files)) {
      try {
        cards.push(await job.run(later));
      } catch (error) {
        cards.push(failedCard(job, error));
      }
    }
  } catch (error) {
    // The choice itself could not be read.
    cards.push(card("failed", "The files could not be read", el("p", {}, error.message)));
  }
  if (mine !== conversion) {
    return;
  }
  resultList.replaceChildren(...cards);
  const everyFile = cards.flatMap((result) => [...result.querySelectorAll(".downloads")].map((d) => d.zipEntries));
  choiceDownload.replaceChildren(
    everyFile.length > 1
      ? zipButton("Download every file of this choice as host-files.zip", "host-files.zip", () =>
          everyFile.flatMap((entries) => entries()),
        )
      : "",
  );
  resultsSection.hidden = false;
  performance.measure("conversion", { start: started });
  await Promise.all(later);
  if (mine !== conversion) {
    return;
  }
  if (fresh && cards.length > 0) {
    // The first result in sight and focused, so that it is seen and heard, on a phone
    // too: once its drawing is in, so that the page is laid out for it once.
    const heading = cards[0].querySelector("h3");
    heading.focus({ preventScroll: true });
    heading.scrollIntoView({ block: "start" });
  }
  const replacedUrls = shownUrls;
  shownUrls = newUrls;
  newUrls = [];
  statusLine.dataset.run = String(mine);
  const offered = resultList.querySelectorAll("a[download]").length;
  statusLine.dataset.outcome =
    ["failed", "refused", "warned", "converted"].find((outcome) => cards.some((c) => c.dataset.outcome === outcome)) ??
    "";
  setStatus("done", `Done: ${outcomeCounts(cards)}; ${offered} download${offered === 1 ? "" : "s"} offered.`);
  // Each address let go costs a call into the browser: after the results are shown.
  setTimeout(() => replacedUrls.forEach((url) => URL.revokeObjectURL(url)));
}

// ---- Wiring ----------------------------------------------------------------------

// Whatever is scrolled into sight (by the page, or by Tab) stops clear of the settings
// kept at the top.
new ResizeObserver(() => {
  document.documentElement.style.scrollPaddingTop = `${settings.offsetHeight + 8}px`;
}).observe(settings);

input.addEventListener("change", () => {
  convertFiles([...input.files]);
});

// The threshold: a whole number in bmp2icn's range, or empty for the usual rules.  The
// field says itself what is wrong with anything else, and nothing is converted with it.
function checkThreshold() {
  const text = thresholdInput.value.trim();
  const { min, max, usual } = facts?.threshold ?? { min: 1, max: 255, usual: 128 };
  const valid = text === "" || (/^\d+$/.test(text) && Number(text) >= min && Number(text) <= max);
  if (valid) {
    thresholdInput.removeAttribute("aria-invalid");
    thresholdSlider.value = text === "" ? usual : text;
  } else {
    thresholdInput.setAttribute("aria-invalid", "true");
  }
  thresholdError.textContent = valid
    ? ""
    : `"${text}" is not a threshold: a whole number from ${min} to ${max}, or empty for the usual rules.`;
  thresholdError.hidden = valid;
  return valid;
}

thresholdInput.addEventListener("input", checkThreshold);
thresholdInput.addEventListener("change", () => convertFiles(lastChoice, { fresh: false }));
invertBox.addEventListener("change", () => convertFiles(lastChoice, { fresh: false }));
usualButton.addEventListener("click", () => {
  thresholdInput.value = "";
  convertFiles(lastChoice, { fresh: false });
});

// The slider converts the last files again as it moves: at most once an animation
// frame, one conversion at a time, and after the last move always once more with where
// it stopped.
let frameAsked = false;
let liveRun = null;
let moreMoves = false;
function convertLive() {
  if (frameAsked) {
    return;
  }
  frameAsked = true;
  requestAnimationFrame(async () => {
    frameAsked = false;
    if (liveRun !== null) {
      moreMoves = true;
      return;
    }
    liveRun = convertFiles(lastChoice, { fresh: false, live: true });
    await liveRun;
    liveRun = null;
    if (moreMoves) {
      moreMoves = false;
      convertLive();
    }
  });
}

thresholdSlider.addEventListener("input", () => {
  thresholdInput.value = thresholdSlider.value;
  checkThreshold();
  convertLive();
});

// The example pictures that come with the site, listed in examples/index.json.
async function fetched(url) {
  const response = await fetch(url);
  if (!response.ok) {
    throw new Error(`${url}: ${response.status} ${response.statusText}`);
  }
  return response;
}

examplesButton.addEventListener("click", async () => {
  let examples;
  try {
    const listed = await (await fetched("examples/index.json")).json();
    examples = await Promise.all(
      listed.map(async (name) => {
        return new File([await (await fetched(`examples/${name}`)).blob()], name);
      }),
    );
  } catch (error) {
    setStatus("failed", `The examples could not be loaded: ${error}`);
    return;
  }
  convertFiles(examples);
});

// Files dropped anywhere on the page are taken as if chosen, and the whole page shows,
// while they are dragged over it, that it will take them; a picture pasted (a paint
// program's copy) too.  Text pasted into a field stays the field's.
const carriesFiles = (event) => event.dataTransfer?.types.includes("Files");
let dragDepth = 0;
document.addEventListener("dragenter", (event) => {
  if (carriesFiles(event)) {
    ++dragDepth;
    document.body.classList.add("dragging");
  }
});
document.addEventListener("dragleave", (event) => {
  if (carriesFiles(event) && --dragDepth <= 0) {
    dragDepth = 0;
    document.body.classList.remove("dragging");
  }
});
document.addEventListener("dragover", (event) => {
  event.preventDefault();
  if (carriesFiles(event)) {
    event.dataTransfer.dropEffect = "copy";
  }
});
document.addEventListener("drop", (event) => {
  event.preventDefault();
  dragDepth = 0;
  document.body.classList.remove("dragging");
  const files = [...(event.dataTransfer?.files ?? [])];
  if (files.length > 0) {
    convertFiles(files);
  }
});
document.addEventListener("paste", (event) => {
  const files = [...(event.clipboardData?.files ?? [])];
  if (files.length > 0) {
    event.preventDefault();
    convertFiles(files);
  }
});

// The service worker that keeps the site for offline use; a page served where none
// may run (not over HTTPS or from this computer) works as before, online.
navigator.serviceWorker?.register("sw.js").catch(() => {});

try {
  const response = await fetch("facts.json");
  if (!response.ok) {
    throw new Error(`facts.json: ${response.status} ${response.statusText}`);
  }
  const loaded = await response.json();
  await loadPrograms();
  facts = loaded;
  input.disabled = false;
  examplesButton.disabled = false;
  setStatus("ready", "Ready: choose or drop files. Everything runs here in the browser; nothing is uploaded.");
} catch (error) {
  setStatus("failed", `The converters could not be loaded: ${error}`);
}
