// The four converters, compiled from the same C++ sources as the command-line programs
// and run in a Worker (worker.js), so that the page stays responsive on a large sheet.
// Each run is one fresh run of a program's main: the bytes it writes are the bytes the
// command line writes, and what it says on standard error is what a terminal shows.
// The page itself writes no format, judges no picture and reads no header: what a
// file's headers say (its size, depth and colour table) the worker asks of the
// programs' own header readers, to tell which program a file is for and to show its colours.
const worker = new Worker(new URL("./worker.js", import.meta.url), { type: "module" });
const waiting = new Map();
let lastRequest = 0;

// Each request's parts as they are answered; an error fails every part from its own on.
worker.addEventListener("message", ({ data: answer }) => {
  const parts = waiting.get(answer.id);
  if (answer.error === undefined) {
    parts[answer.part].resolve(answer.value);
  } else {
    parts.slice(answer.part).forEach(({ reject }) => reject(new Error(answer.error)));
  }
  if (answer.error !== undefined || answer.part === parts.length - 1) {
    waiting.delete(answer.id);
  }
});
// A worker that failed to start or to load its scripts answers nothing.
worker.addEventListener("error", (event) => {
  for (const parts of waiting.values()) {
    parts.forEach(({ reject }) => reject(new Error(event.message || "the converters' worker failed")));
  }
  waiting.clear();
});

// The request's answers: a promise for each of its `count` parts.
function ask(request, count = 1) {
  const id = ++lastRequest;
  const parts = [];
  const answers = Array.from(
    { length: count },
    () => new Promise((resolve, reject) => parts.push({ resolve, reject })),
  );
  // A part no one waits for, after an earlier one failed, is not an unhandled rejection.
  answers.forEach((answer) => answer.catch(() => {}));
  waiting.set(id, parts);
  worker.postMessage({ id, ...request });
  return answers;
}

// Fetches and compiles every program once, so that later conversions need no network.
export async function loadPrograms() {
  await ask({ type: "load" })[0];
}

// Hands the worker a choice of files (Blobs), which the conversions then name by their
// number in it, and the most rows a program reads of a picture (the worker reads that
// much ahead); returns what the headers of each say ({kind, width, height, bitCount,
// colours, ...}, or null for a file that is neither a BMP nor a PNG).
export function chooseFiles(files, rowsUsed) {
  return ask({ type: "choose", files, rowsUsed })[0];
}

// Runs `program args...` on `inputs` (path -> {chosen: a file's number in the last
// choice}, read where it lies, or bytes; relative paths are in the program's folder).
// With a `drawing` ({program, args, reads}), its program runs next on the files of
// `reads` the first wrote, when it wrote them all.  Returns a promise for each run, the
// drawing's answered after the first (null when it does not run): each the bytes printed
// on standard output (Shift-JIS), its standard error decoded, and every file it left in
// its folder that was not an input (a Map of name -> bytes).
export function convert(program, args, inputs, drawing = undefined) {
  return ask({ type: "convert", program, args, inputs, drawing }, 2);
}
