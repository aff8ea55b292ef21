// What a program said on standard error, for people: one line each, in English,
//   PROGRAM: FILE: what was found; what is needed or what to do   (a detail)
//   PROGRAM: FILE: warning: ...                                    (a warning)
//   PROGRAM: FILE: note: ...                                       (a note)
// or a line with no file part, such as the usage line.  The page shows them as a
// terminal would, under the program's messages; the programs alone decide what they say.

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
        // The file may be named again in what to do (a command to run on it).
        const said = rest
          .slice(given.length + 2)
          .split(given)
          .join(shown ?? given);
        return { kind: kindOf(said), line: `${own}${shown ?? given}: ${said}` };
      }
      // Another file's name, or none: the kind follows the first ": " if any.
      const marked = /^(?:.*?: )?((?:warning|note): .*)$/.exec(rest);
      return { kind: marked ? kindOf(marked[1]) : lineKinds.detail, line };
    });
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
  for (const { kind, line } of lines) {
    const item = document.createElement("li");
    item.className = kind;
    const label = document.createElement("span");
    label.className = "label";
    label.textContent = `${labels[kind]}:`;
    const samp = document.createElement("samp");
    samp.textContent = line;
    item.append(label, " ", samp);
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
