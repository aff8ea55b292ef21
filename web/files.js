// Telling what a chosen file is, from its name, its size and what its headers say
// (read by the programs' own code in the worker).  The programs alone decide whether a
// file is accepted; this only picks which one runs.

// Colour-table entry `index` of a picture's header (as the worker reads it) as
// {red, green, blue}, or null when the file holds no such entry.
export function colourEntry(header, index) {
  return header !== null && index < header.colours.length ? header.colours[index] : null;
}

export function colourHex({ red, green, blue }) {
  return "#" + [red, green, blue].map((c) => c.toString(16).padStart(2, "0")).join("");
}

// The kinds of file the page takes.  Host files are known by their name, or by their
// extension and exact size (a browser may have renamed a second download "x (1).icn");
// a BMP or a PNG by its size; anything else goes to bmp2icn, which says what it is.
export const kinds = {
  sheet: "sheet",
  logoPicture: "logo picture",
  systemIcons: "system icons",
  bootIcons: "boot icons",
  logoFile: "logo file",
};

// `file`: {name, size, header}, header what the worker read of the file's headers.
export function kindOf({ name, size, header }, facts) {
  const lower = name.toLowerCase();
  const extension = (fileName) => fileName.slice(fileName.lastIndexOf("."));
  const hostFiles = [
    [facts.files.system_icons, kinds.systemIcons],
    [facts.files.boot_icons, kinds.bootIcons],
    [facts.files.logo, kinds.logoFile],
  ];
  for (const [file, kind] of hostFiles) {
    if (lower === file.name) {
      return kind;
    }
  }
  for (const [file, kind] of hostFiles) {
    if (lower.endsWith(extension(file.name)) && size === file.size) {
      return kind;
    }
  }
  // By size alone, whatever the depth, so that a picture meets the program it was
  // meant for and hears what is wrong with it: smaller than the sheet both ways is a
  // logo picture; as wide or as high as the sheet, a sheet.
  if (header !== null && header.width < facts.sheet.columns && Math.abs(header.height) < facts.sheet.rows) {
    return kinds.logoPicture;
  }
  return kinds.sheet;
}
