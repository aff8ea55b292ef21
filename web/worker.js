// The converters' own thread.  It compiles the four programs once and runs each
// conversion as one fresh run of a program's main in an instance of its own (a
// program's static buffers hold one run), with the next instance of each program made
// ahead, while the page waits for a choice.  A chosen file is not copied in: the
// program reads it from the File itself, slice by slice as it asks for bytes (a
// read-only file system over the File, mounted at /input), so of a large sheet it
// reads the headers and the rows it uses.  The files it writes land in its in-memory
// folder, are read out once, and go to the page with their buffers handed over (copied,
// a few kilobytes, when a drawing reads them next).
import bmp2icn from "./bmp2icn.js";
import bmp2lgo from "./bmp2lgo.js";
import icn2bmp from "./icn2bmp.js";
import lgo2bmp from "./lgo2bmp.js";
import pictureHeader from "./picture_header.js";

const factories = { bmp2icn, icn2bmp, bmp2lgo, lgo2bmp };
const compiled = new Map();
const ahead = new Map();
const utf8 = new TextDecoder("utf-8");
let headerReader = null; // picture_header's instance, made once

// The folder a program runs in (it reads and writes its fixed file names here), and
// where the chosen files are seen.
const workDir = "/work";
const inputDir = "/input";

// A chosen file is read ahead as soon as it is chosen, while the page picks the
// program for it: its first 64 KiB (the headers, which the page is told of) at once
// with the megabyte after them, then, in the background, what a program will read
// beyond that, so that the page's answer and that read overlap.  Of a BMP stored
// bottom row first and not run-length coded, that is up to the end of the 64 KiB block
// after the one that holds the last row used (the programs read in such blocks from
// the first row, and ask for one more before they stop; a sheet's rows at most); of
// anything else, the whole file up to 4 MiB.  Every read of a File costs about a
// millisecond beside its bytes.  Whatever a program reads beyond that (a sheet stored
// top row first, a coded or longer file) comes in slices as it asks, the first of
// 512 KiB and each next one twice the last, up to 4 MiB: a few reads, and at most
// what it had asked for before read beyond what it uses.
const headSlice = 64 * 1024;
const guessedAhead = 1024 * 1024;
const restParts = 3;
const rowBlock = 64 * 1024;
const firstSlice = 512 * 1024;
const largestSlice = 4 * 1024 * 1024;
const plainCodings = [0, 3, 6]; // biCompression: none, bit fields, bit fields with alpha

// The files of the last choice, as the page numbers them: each {file, head (its first
// bytes), header (headerOf them), pieces (the parts read so far, each {start, bytes}),
// ahead (a promise, settled when the reads ahead are done)}.
let chosen = [];

// Where a program will stop reading `file` ({size}), from its header: the end of the
// read ahead.
function readAheadEnd(file, header, rowsUsed) {
  if (header !== null && header.kind === "bmp" && header.height > 0 && plainCodings.includes(header.compression)) {
    const stride = Math.ceil((header.width * header.bitCount) / 32) * 4;
    const used = Math.min(header.height, rowsUsed) * stride;
    return Math.min(file.size, header.pixelsAt + (Math.ceil(used / rowBlock) + 1) * rowBlock);
  }
  return Math.min(file.size, largestSlice);
}

// The read-only file system's reads, each served from the last piece or slice read
// when it lies there, else from a piece read ahead, else from a new slice of the File
// that starts where the read does.  A File the browser can no longer read (it changed
// on the disk since it was chosen) fails the read as an input error, which the
// program reports.
const inputError = 29; // EIO in the programs' C library

function readInSlices(fs) {
  const workerfs = fs.filesystems.WORKERFS;
  let slice = new Uint8Array(0);
  let sliceNode = null;
  let sliceStart = 0;
  let nextSize = firstSlice;
  let pieces = [];
  workerfs.stream_ops.read = (stream, buffer, offset, length, position) => {
    const { node } = stream;
    let done = 0;
    while (done < length && position + done < node.size) {
      const at = position + done;
      if (node !== sliceNode) {
        sliceNode = node;
        pieces = chosen.find((file) => file.file === node.contents)?.pieces ?? [];
        [slice, sliceStart, nextSize] = [new Uint8Array(0), 0, firstSlice];
      }
      if (at < sliceStart || at >= sliceStart + slice.length) {
        const piece = pieces.find(({ start, bytes }) => at >= start && at < start + bytes.length);
        if (piece) {
          [slice, sliceStart] = [piece.bytes, piece.start];
        } else {
          const end = at + Math.max(nextSize, length - done);
          try {
            slice = new Uint8Array(workerfs.reader.readAsArrayBuffer(node.contents.slice(at, end)));
          } catch {
            throw new fs.ErrnoError(inputError);
          }
          sliceStart = at;
          nextSize = Math.min(2 * nextSize, largestSlice);
        }
      }
      const count = Math.min(length - done, sliceStart + slice.length - at);
      buffer.set(slice.subarray(at - sliceStart, at - sliceStart + count), offset + done);
      done += count;
    }
    return done;
  };
}

// An instance of `name` with what it prints collected: {instance, printed, said}.
async function instantiate(name) {
  const module = compiled.get(name);
  const run = { printed: [], said: [] };
  run.instance = await factories[name]({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((wasm) => receive(wasm, module));
      return {};
    },
    // One call per byte; the bytes arrive as signed chars.
    stdout: (byte) => run.printed.push(byte & 0xff),
    stderr: (byte) => run.said.push(byte & 0xff),
  });
  return run;
}

function makeAhead() {
  for (const name of Object.keys(factories)) {
    if (!ahead.has(name)) {
      ahead.set(name, instantiate(name));
    }
  }
}

function take(name) {
  const run = ahead.get(name) ?? instantiate(name);
  ahead.delete(name);
  return run;
}

async function load() {
  await Promise.all(
    Object.keys(factories).map(async (name) => {
      const response = await fetch(`${name}.wasm`);
      if (!response.ok) {
        throw new Error(`${name}.wasm: ${response.status} ${response.statusText}`);
      }
      compiled.set(name, await WebAssembly.compileStreaming(response));
    }),
  );
  headerReader = await pictureHeader();
  makeAhead();
  await Promise.all(ahead.values());
}

// What the programs' header readers tell of a file from its first bytes: {kind ("bmp"
// or "png"), width, height (a BMP's as stored), bitCount, colours (its colour table,
// each {red, green, blue}), pixelsAt and compression (a BMP's)}, or null when it is
// neither picture.
function headerOf(bytes) {
  const reader = headerReader;
  const length = Math.min(bytes.length, reader._head_size());
  reader.HEAPU8.set(bytes.subarray(0, length), reader._head_bytes());
  const at = reader._read_head(length) / 4;
  const [kind, width, height, bitCount, count] = reader.HEAP32.subarray(at, at + 5);
  const [pixelsAt, compression] = reader.HEAPU32.subarray(at + 5, at + 7);
  if (kind === 0) {
    return null;
  }
  const colours = [...reader.HEAPU32.subarray(at + 7, at + 7 + count)].map((c) => ({
    red: (c >> 16) & 0xff,
    green: (c >> 8) & 0xff,
    blue: c & 0xff,
  }));
  return { kind: kind === 1 ? "bmp" : "png", width, height, bitCount, colours, pixelsAt, compression };
}

// Runs `name args...` on `inputs` (path -> data).  A chosen file ({chosen: its number})
// is seen read-only in /input at its path there; for a path in the program's folder (a
// host file, a few kilobytes, read whole with its headers) it is copied in, since the
// programs walk the path to a host file part by part and the in-memory file system
// cannot follow a link that way.  Bytes are written into the folder.  Returns the
// bytes the program printed (Shift-JIS), its standard error decoded (UTF-8: English
// words and the file names as given), and every file it left in its folder that was
// not an input, as path -> bytes.
async function runProgram(name, args, inputs) {
  return finish(await prepare(name, inputs), args, inputs);
}

// An instance of `name` with its inputs in place, ready to run.
async function prepare(name, inputs) {
  const run = await take(name);
  await Promise.all(Object.values(inputs).map((data) => chosen[data.chosen]?.ahead));
  const fs = run.instance.FS;
  const blobs = [];
  fs.mkdir(workDir);
  fs.chdir(workDir);
  for (const [path, data] of Object.entries(inputs)) {
    if (data.chosen === undefined) {
      fs.writeFile(path, data);
    } else if (path.startsWith(`${inputDir}/`)) {
      blobs.push({ name: path.slice(inputDir.length + 1), data: chosen[data.chosen].file });
    } else {
      const { file, head } = chosen[data.chosen];
      fs.writeFile(path, head.length === file.size ? head : readChosen(file));
    }
  }
  if (blobs.length > 0) {
    fs.mkdir(inputDir);
    fs.mount(fs.filesystems.WORKERFS, { blobs }, inputDir);
    readInSlices(fs);
  }
  return run;
}

function finish({ instance, printed, said }, args, inputs) {
  const fs = instance.FS;
  instance.callMain(args);
  const outputs = new Map();
  const headers = new Map();
  for (const file of fs.readdir(workDir)) {
    if (file !== "." && file !== ".." && !(file in inputs)) {
      outputs.set(file, fs.readFile(file));
      headers.set(file, headerOf(outputs.get(file)));
    }
  }
  return { printed: new Uint8Array(printed), stderr: utf8.decode(new Uint8Array(said)), outputs, headers };
}

// A run's answer, handing over the buffers of what the program printed and, unless
// they are still needed here (`keep`), of what it wrote.
function answerRun(answer, run, keep = false) {
  const written = run === null || keep ? [] : [...run.outputs.values()].map((bytes) => bytes.buffer);
  answer(run, new Set(run === null ? [] : [run.printed.buffer, ...written]));
}

// A conversion, answered in two parts: the program's run as soon as it is done, so
// that the page shows its messages and downloads while the drawing's program runs on
// the files it wrote; then that run, or null when the program did not write every file
// the drawing reads.  The files the drawing reads go to the page copied (host files, a
// few kilobytes), so that the page has them before they are written into the
// drawing's instance.
async function convert({ program, args, inputs, drawing }, answer) {
  const run = await runProgram(program, args, inputs);
  const draws = drawing && drawing.reads.every((file) => run.outputs.has(file));
  answerRun(answer, run, draws);
  const given = draws ? Object.fromEntries(drawing.reads.map((file) => [file, run.outputs.get(file)])) : null;
  const drawer = draws ? await prepare(drawing.program, given) : null;
  answerRun(answer, drawer === null ? null : finish(drawer, drawing.args, given));
}

// What is said of a chosen file the browser can no longer read.
function unreadable(file, error) {
  return new Error(`${file.name} cannot be read (${error.name}): if it changed since it was chosen, choose it again`, {
    cause: error,
  });
}

// A chosen file's bytes.
function readChosen(file) {
  try {
    return new Uint8Array(new FileReaderSync().readAsArrayBuffer(file));
  } catch (error) {
    throw unreadable(file, error);
  }
}

// A new choice of files: of each, its headers and what the programs will read after
// them read here (a read in the worker, faster than the page's own of a File), and
// kept for the programs; what its headers say (headerOf), for the page, as soon as
// they are read.  The first megabyte after the headers is asked for with them, before
// the headers tell how much more there is, and the rest in up to three parts at once:
// reads of a File overlap (four at a time go faster than one or two, eight slower),
// and each costs about a millisecond beside its bytes.  `rowsUsed`: the most rows a
// program reads of a picture.
async function choose({ files, rowsUsed }) {
  chosen = await Promise.all(
    files.map(async (file) => {
      const pieces = [];
      const readAhead = (start, end) =>
        start >= end
          ? null
          : file
              .slice(start, end)
              .arrayBuffer()
              .then(
                (bytes) => pieces.push({ start, bytes: new Uint8Array(bytes) }),
                () => {}, // read again when the program asks, and failed there as an input error
              );
      const headEnd = Math.min(file.size, headSlice);
      const guessEnd = Math.min(file.size, headEnd + guessedAhead);
      const headRead = file.slice(0, headEnd).arrayBuffer();
      const guessed = readAhead(headEnd, guessEnd);
      let head;
      try {
        head = new Uint8Array(await headRead);
      } catch (error) {
        throw unreadable(file, error);
      }
      pieces.push({ start: 0, bytes: head });
      const header = headerOf(head);
      const end = readAheadEnd(file, header, rowsUsed);
      const parts = Math.min(restParts, Math.ceil((end - guessEnd) / guessedAhead));
      const step = Math.ceil((end - guessEnd) / Math.max(parts, 1));
      const rest = Array.from({ length: parts }, (_, i) =>
        readAhead(guessEnd + i * step, Math.min(end, guessEnd + (i + 1) * step)),
      );
      return { file, head, header, pieces, ahead: Promise.all([guessed, ...rest]) };
    }),
  );
  return chosen.map(({ header }) => header);
}

// Each request {id, type, ...} is answered in parts, {id, part, value} (a conversion in
// two, anything else in one) or, from the part that failed on, {id, part, error}.
self.addEventListener("message", async ({ data: request }) => {
  let part = 0;
  const answer = (value, buffers = []) => self.postMessage({ id: request.id, part: part++, value }, [...buffers]);
  try {
    if (request.type === "load") {
      await load();
      answer(null);
    } else if (request.type === "choose") {
      answer(await choose(request));
    } else {
      await convert(request, answer);
    }
  } catch (error) {
    self.postMessage({ id: request.id, part, error: error instanceof Error ? error.message : String(error) });
  }
  makeAhead();
});
