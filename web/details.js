// What a program said on standard error, for people: one line each, in English,
//   PROGRAM: FILE: what was found; what is needed or what to do   (a detail)
//   PROGRAM: FILE: warning: ...                                    (a warning)
//   PROGRAM: FILE: note: ...                                       (a note)
// or a line with no file part, such as the usage line.  The page shows them as a
// terminal would, under the program's messages, but for what only a terminal can do:
// a command in what to do is one for the user's own computer, shown apart, with the
// file's name quoted and never writing over the picture; the host files are read from
// the choice, not from a current directory.  The programs alone decide what they say.

export const lineKinds = { detail: "detail", warning: "warning", note: "note" };

const labels = { detail: "Detail", warning: "Warning", note: "Note" };

// The lines of `text` as {kind, line}.  The page runs a program on a file at `given`
// while it shows the command with the name the user knows, `shown`: the lines name
// the file the same way.  A file name may hold ": " itself, so for the given file the
// kind is read after its name, not by splitting the line.
export function detailLines(text, { program, given, shown } = {}) {
  return text
    .split(/\r?\n/)
    .filter((line) => line !== "")
    .map((line) => {
      const own = program !== undefined && line.startsWith(`${program}: `) ? `${program}: ` : "";
      const rest = line.slice(own.length);
      if (own !== "" && given !== undefined && rest.startsWith(`${given}: `)) {
        // The file may be named again in what to do (a command to run on it), and a
        // new file beside it by the page's folder for it, which the user does not see.
        const folder = shown !== undefined && given.endsWith(shown) ? given.slice(0, given.length - shown.length) : "";
        let said = namedForTheUser(rest.slice(given.length + 2), given, shellWord(shown ?? given));
        if (folder !== "") {
          said = said.split(folder).join("");
        }
        const { text, commands } = withCommands(forThePage(said), shown ?? given);
        return { kind: kindOf(text), line: `${own}${shown ?? given}: ${text}`, commands };
      }
      // Another file's name, or none: the kind follows the first ": " if any.
      const marked = /^(?:.*?: )?((?:warning|note): .*)$/.exec(rest);
      const { text, commands } = withCommands(forThePage(line), null);
      return { kind: marked ? kindOf(marked[1]) : lineKinds.detail, line: text, commands };
    });
}

// `said` with the file named as the user knows it, `word`, where it names the file as
// the program was given it, bare or already quoted.
function namedForTheUser(said, given, word) {
  return [`'${given}'`, `"${given}"`, given].reduce((text, form) => text.split(form).join(word), said);
}

// What a terminal's user is told, as it is for the page's: the host files come from
// the choice, and a picture may be a PNG as well as a BMP.
const forPage = [
  [/it is read from the current directory/g, "choose both host files together"],
  [/save it as BMP\b/g, "save it as PNG or BMP"],
];

function forThePage(text) {
  return forPage.reduce((said, [from, to]) => said.replace(from, to), text);
}

// One word of a command as the programs print it: quoted, or up to a space, a ";" or
// a ")", without a comma or a full stop that ends the sentence.
const word = String.raw`("[^"]*"|'[^']*'|[^\s;)]*[^\s;),.])`;

// The commands in what to do, each as the user types it on their own computer: a
// program with its options (--threshold N, --invert) before the picture, and a colour
// reduction, whose output is never the picture itself but NAME-16.bmp beside it.
const commandPatterns = [
  [
    new RegExp(String.raw`\b(bmp2icn|bmp2lgo) ((?:--[a-z-]+(?:[= ]\d+)? )+)${word}`, "g"),
    (m) => `${m[1]} ${m[2]}${m[3]}`,
  ],
  [
    new RegExp(String.raw`\b(convert|magick) ${word} ((?:-[\w-]+(?: (?!-)[\w#.%]+)? )+)([A-Z0-9]+:)?${word}`, "g"),
    (m, name) => {
      const output = m[5] === m[2] && name !== null ? shellWord(`${stem(name)}-16.bmp`) : m[5];
      return `${m[1]} ${m[2]} ${m[3]}${m[4] ?? ""}${quotedAfterFormat(output)}`;
    },
  ],
];

// A word the programs quoted whole for a POSIX shell, format and all ('BMP3:my logo-16.bmp'),
// as the page quotes a name: the format before it, the name quoted as shellWord quotes it.
function quotedAfterFormat(word) {
  const quoted = /^'([A-Z0-9]+:)([^']*)'$/.exec(word);
  return quoted === null ? word : `${quoted[1]}${shellWord(quoted[2])}`;
}

function stem(name) {
  return name.includes(".") ? name.slice(0, name.lastIndexOf(".")) : name;
}

// `said` with each command in it as the user types it, and those commands.
function withCommands(said, name) {
  const commands = [];
  const text = commandPatterns.reduce(
    (line, [pattern, command]) =>
      line.replace(pattern, (...m) => {
        commands.push(command(m, name));
        return commands.at(-1);
      }),
    said,
  );
  return { text, commands };
}

function kindOf(said) {
  if (said.startsWith("warning: ")) {
    return lineKinds.warning;
  }
  return said.startsWith("note: ") ? lineKinds.note : lineKinds.detail;
}

// The lines as a list for `document`, each marked with its kind (class and label);
// null when there are none, as after a clean run.
export function detailsList(document, text, names = {}) {
  const lines = detailLines(text, names);
  if (lines.length === 0) {
    return null;
  }
  const list = document.createElement("ul");
  list.className = "details";
  list.setAttribute("aria-label", "What the program said on standard error");
  for (const { kind, line, commands } of lines) {
    const item = document.createElement("li");
    item.className = kind;
    const label = document.createElement("span");
    label.className = "label";
    label.textContent = `${labels[kind]}:`;
    const samp = document.createElement("samp");
    samp.textContent = line;
    item.append(label, " ", samp);
    for (const command of commands) {
      const advice = document.createElement("p");
      advice.className = "advice";
      const code = document.createElement("code");
      code.textContent = command;
      advice.append("On your own computer, in the picture's folder: ", code);
      item.append(advice);
    }
    list.append(item);
  }
  return list;
}

// A file's name as one word of a command typed on the user's own computer: as it is when
// it is plain, else in double quotes, which the shells of Windows and of Linux and macOS
// all read alike; in single quotes (POSIX shells) when it holds what double quotes change.
export function shellWord(name) {
  if (/^[\w.,+@=/-]+$/.test(name)) {
    return name;
  }
  if (!/["$`\\!%]/.test(name)) {
    return `"${name}"`;
  }
  return `'${name.replaceAll("'", `'\\''`)}'`;
}
