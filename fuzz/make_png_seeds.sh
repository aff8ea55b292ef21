#!/usr/bin/env bash
# Writes the PNG fuzzer's seeds into FOLDER: small pictures of every colour type and
# bit depth, interlaced or not, with transparency, as netpbm, ImageMagick and Pillow
# save them.  The seeds are committed; run this again only when they are to change:
#   bash fuzz/make_png_seeds.sh fuzz/seeds/png
set -euo pipefail
out=$(realpath "$1")
examples=$(realpath "$(dirname "$0")/../examples")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# A 9 x 7 picture of many colours and one of few, with alpha, grey and 16-bit forms.
convert -size 9x7 gradient:red-blue -fx 'p + (i*j % 5)/9' rgb16.ppm 2>/dev/null || convert -size 9x7 gradient:red-blue rgb16.ppm
convert rgb16.ppm -depth 16 rgb16.ppm
convert rgb16.ppm -depth 8 rgb8.ppm
convert rgb8.ppm -colorspace Gray grey8.pgm
convert rgb16.ppm -colorspace Gray -depth 16 grey16.pgm
convert rgb8.ppm -colors 5 +dither few.ppm
for d in 1 2 4; do
    pamdepth $(( (1 << d) - 1 )) grey8.pgm > grey$d.pgm
    pnmtopng grey$d.pgm > "$out/grey$d.png"
done
pnmtopng grey8.pgm > "$out/grey8.png"
pnmtopng grey16.pgm > "$out/grey16.png"
pnmtopng -transparent =rgb:00/00/00 grey8.pgm > "$out/grey8-trns.png"
pnmtopng -force rgb8.ppm > "$out/rgb8.png"
pnmtopng -interlace rgb16.ppm > "$out/rgb16-interlaced.png"
pnmtopng few.ppm > "$out/palette4.png"
convert rgb8.ppm -colors 2 +dither ppm:- | pnmtopng > "$out/palette1.png"
convert rgb8.ppm -colors 4 +dither ppm:- | pnmtopng > "$out/palette2.png"
pnmtopng -interlace -transparent "$(pnmtoplainpnm few.ppm | sed -n 4p | awk '{printf "=rgb:%02x/%02x/%02x", $1, $2, $3}')" few.ppm > "$out/palette-trns-interlaced.png"
convert rgb8.ppm -alpha set -channel A -fx 'i/w' PNG32:"$out/rgba8.png"
convert rgb16.ppm -alpha set -channel A -fx 'j/h' PNG64:"$out/rgba16.png"
convert grey8.pgm -alpha set -channel A -fx 'i/w' -define png:color-type=4 -define png:bit-depth=8 "$out/grey-alpha8.png"
convert grey16.pgm -alpha set -channel A -fx 'i/w' -define png:color-type=4 -define png:bit-depth=16 "$out/grey-alpha16.png"
convert rgb16.ppm PNG48:"$out/rgb16.png"
/usr/bin/python3 -c 'from PIL import Image; Image.open("few.ppm").quantize(5).save("'"$out"'/palette8-trns.png", transparency=1, bits=8)'
# The example sheet and logo as PNG, of the sizes the converters take: the readers' fuzzers
# reach their packing from these.
bmptopnm "$examples/icons.bmp" 2>/dev/null | pnmtopng > "$out/icons.png"
convert "$examples/logo.bmp" -alpha set -channel A -fx 'i < 20 ? 0 : 1' PNG32:"$out/logo-rgba.png"
