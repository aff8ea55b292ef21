// The four converters, compiled from the same C++ sources as the command-line programs.
// Each conversion is one fresh run of a program's main, in an instance of its own, on
// files in that instance's in-memory file system: the bytes it writes are the bytes the
// command line writes, and what it says on standard error is what a terminal shows.
// The page itself writes no format and judges no picture; of a BMP it reads only the
// headers and the colour table (files.js), to tell which program a file is for and to
// show its colours.
import bmp2icn from "./bmp2icn.js";
import bmp2lgo from "./bmp2lgo.js";
import icn2bmp from "./icn2bmp.js";
import lgo2bmp from "./lgo2bmp.js";

const factories = { bmp2icn, icn2bmp, bmp2lgo, lgo2bmp };
const compiled = new Map();
const utf8 = new TextDecoder("utf-8");

// The folder a program runs in; it reads and writes its fixed file names here.
const workDir = "/work";

// Fetches and compiles every program once, so that later conversions need no network.
export async function loadPrograms() {
  await Promise.all(
    Object.keys(factories).map(async (name) => {
      const response = await fetch(`${name}.wasm`);
      if (!response.ok) {
        throw new Error(`${name}.wasm: ${response.status} ${response.statusText}`);
      }
      compiled.set(name, await WebAssembly.compile(await response.arrayBuffer()));
    }),
  );
}

function writeInput(fs, path, bytes) {
  const slash = path.lastIndexOf("/");
  if (slash > 0) {
    fs.mkdirTree(path.slice(0, slash));
  }
  fs.writeFile(path, bytes);
}

// Runs `name args...` with `inputs` (path -> bytes; relative paths land in the program's
// folder).  Returns the bytes the program printed on standard output (Shift-JIS), its
// standard error decoded (UTF-8: English words and the file names as given), and every
// file it left in its folder that was not an input.
export async function runProgram(name, args, inputs = {}) {
  const module = compiled.get(name);
  if (module === undefined) {
    throw new Error(`${name} is not loaded`);
  }
  const printed = [];
  const said = [];
  const instance = await factories[name]({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((wasm) => receive(wasm, module));
      return {};
    },
    // One call per byte; the bytes arrive as signed chars.
    stdout: (byte) => printed.push(byte & 0xff),
    stderr: (byte) => said.push(byte & 0xff),
  });
  const fs = instance.FS;
  fs.mkdir(workDir);
  fs.chdir(workDir);
  for (const [path, bytes] of Object.entries(inputs)) {
    writeInput(fs, path, bytes);
  }
  instance.callMain(args);

  const outputs = new Map();
  for (const file of fs.readdir(workDir)) {
    if (file !== "." && file !== ".." && !(file in inputs)) {
      outputs.set(file, fs.readFile(file));
    }
  }
  return { printed: new Uint8Array(printed), stderr: utf8.decode(new Uint8Array(said)), outputs };
}
