// bmp2icn's help: what it reads and writes, how it finds the ink, and how its
// arguments are read.
#pragma once

#include "cli/command_line.hpp"

namespace icon {

// The weights 299, 587 and 114 add up to 1000, so a grey of level g has a luma of 1000 g: level
// 127 gives 127 000 and is ink, level 128 gives 128 000 and is paper. By the same sum, N = 255
// still leaves pure white as paper. The sizes 512, 2048 and 544 are spelled out by hand, so a
// change of layout must be carried into this text. icn2bmp also takes the program name from here
// when it checks what it may replace.
inline constexpr command_line::Usage usage{
    "bmp2icn", "SHEET.bmp",
    R"(Converts the icon sheet SHEET.bmp (a BMP of 1, 2, 4 or 8 bits a pixel with a
colour table, plain or run-length encoded, or of 16, 24 or 32 bits true colour,
or a PNG of any kind, known by its first bytes whatever its name; 512 to 2048
pixels wide and at least 544 rows high) into the system-icon file
qel_sys2.icn and the boot-icon file qel_sys5.ic2, written into the current
directory once the whole sheet has been accepted: a refused sheet leaves
existing files as they were.

The ink: on a BMP with a colour table, colour index 0, whatever its colour; in
true colour and in every PNG, every pixel darker than mid-grey (299 R + 587 G +
114 B below 128 000).  Transparent pixels are laid on white paper first.
Notes and warnings on standard error say what brightness decided.

The first argument that is not an option (--threshold N comes before it) is the
sheet; -- ends the options and makes the next argument the sheet, whatever its
name (bmp2icn -- --help converts a file named --help).  Further arguments are
ignored.
)",
    "  --threshold N  read every pixel by brightness, also on a sheet with a colour\n"
    "                 table: ink where the luma is below N * 1000 (N from 1 to 255;\n"
    "                 128 is mid-grey); also --threshold=N\n"
    "  --invert       light pixels are the ink (a light drawing on dark paper):\n"
    "                 ink where the luma is at or above the line, also on a sheet\n"
    "                 with a colour table\n",
    "[--threshold N] [--invert] "};

}  // namespace icon
