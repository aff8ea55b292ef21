// The chosen sheet beside the icons the host will draw: the part of the picture that
// bmp2icn reads, as the browser draws it, and a map of where the two differ.  This is a
// look for people, not a judgement: the files are bmp2icn's alone, and the page reads
// "drawn as ink" as a person would see it, darker than the line on white paper.

// The bottom-left `width` x `height` pixels of a picture (`header` as the worker read
// it), as the browser draws it on white paper: ImageData, or null when the browser
// cannot draw it.
export async function drawnPart(blob, header, width, height) {
  if (header === null || header.width < width || Math.abs(header.height) < height) {
    return null;
  }
  let bitmap;
  try {
    bitmap = await createImageBitmap(blob, 0, Math.abs(header.height) - height, width, height, {
      colorSpaceConversion: "none",
    });
  } catch {
    return null;
  }
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext("2d", { willReadFrequently: true });
  context.fillStyle = "#fff";
  context.fillRect(0, 0, width, height);
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  return context.getImageData(0, 0, width, height);
}

// A picture's pixels as ImageData (the BMP icn2bmp drew).
export async function pixelsOf(bytes) {
  const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/bmp" }), { colorSpaceConversion: "none" });
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  const context = canvas.getContext("2d", { willReadFrequently: true });
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  return context.getImageData(0, 0, canvas.width, canvas.height);
}

// The colours of the map: drawn dark but paper in the result, drawn light but ink.
export const differenceColours = { lost: [215, 25, 28], gained: [0, 90, 200] };

// Where `drawn` (darker than `line`, 0 to 255, is drawn as ink; with `invert`, at or
// above it) and `result` (icn2bmp's drawing: black ink, white paper, anything else a
// part no icon uses) differ: ImageData of the same size, the result faded where they
// agree, and the counts {lost, gained}.
export function difference(drawn, result, line, invert = false) {
  const map = new ImageData(result.width, result.height);
  const counts = { lost: 0, gained: 0 };
  const [a, b] = [drawn.data, result.data];
  const out = map.data;
  for (let i = 0; i < b.length; i += 4) {
    const ink = b[i] === 0 && b[i + 1] === 0 && b[i + 2] === 0;
    const paper = b[i] === 255 && b[i + 1] === 255 && b[i + 2] === 255;
    const dark = 299 * a[i] + 587 * a[i + 1] + 114 * a[i + 2] < 1000 * line !== invert;
    let colour;
    if (ink && !dark) {
      colour = differenceColours.gained;
      ++counts.gained;
    } else if (paper && dark) {
      colour = differenceColours.lost;
      ++counts.lost;
    } else {
      const faded = ink ? 170 : paper ? 255 : 225;
      colour = [faded, faded, faded];
    }
    out.set(colour, i);
    out[i + 3] = 255;
  }
  return { map, counts };
}
