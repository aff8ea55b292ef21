// Telling what a chosen file is, and the few standard BMP header fields the page shows.
// The programs alone decide whether a file is accepted; this only picks which one runs.

// Fields of a BMP's headers, or null when the file does not start like a BMP.  Read at
// the 40-byte information header's offsets whatever biSize says, as the programs read them:
//   file offset  0 "BM", 10 bfOffBits; 14 biSize, 18 biWidth, 22 biHeight, 28 biBitCount
//   the colour table follows the information header: 4-byte entries (blue, green, red, 0)
export function bmpFields(bytes) {
  if (bytes.length < 30 || bytes[0] !== 0x42 || bytes[1] !== 0x4d) {
    return null;
  }
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  return {
    offBits: view.getUint32(10, true),
    width: view.getInt32(18, true),
    height: view.getInt32(22, true),
    bitCount: view.getUint16(28, true),
    colourTable: 14 + view.getUint32(14, true),
  };
}

// Colour-table entry `index` as {red, green, blue}, or null when the file holds no such entry.
export function colourEntry(bytes, index) {
  const fields = bmpFields(bytes);
  if (fields === null) {
    return null;
  }
  const at = fields.colourTable + 4 * index;
  if (at + 3 > Math.min(bytes.length, fields.offBits)) {
    return null;
  }
  return { blue: bytes[at], green: bytes[at + 1], red: bytes[at + 2] };
}

export function colourHex({ red, green, blue }) {
  return "#" + [red, green, blue].map((c) => c.toString(16).padStart(2, "0")).join("");
}

// The kinds of file the page takes.  Host files are known by their name, or by their
// extension and exact size (a browser may have renamed a second download "x (1).icn");
// a BMP by its size; anything else goes to bmp2icn, which says what it is.
export const kinds = {
  sheet: "sheet",
  logoPicture: "logo picture",
  systemIcons: "system icons",
  bootIcons: "boot icons",
  logoFile: "logo file",
};

// `file`: {name, size, head}, head the first bytes of the file.
export function kindOf({ name, size, head }, facts) {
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
  const fields = bmpFields(head);
  if (fields !== null && fields.width < facts.sheet.columns && Math.abs(fields.height) < facts.sheet.rows) {
    return kinds.logoPicture;
  }
  return kinds.sheet;
}
