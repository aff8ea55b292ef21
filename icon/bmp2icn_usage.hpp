// bmp2icn's help: what it reads and writes, and how its argument is read.
#pragma once

#include "cli/command_line.hpp"

namespace icon {

inline constexpr command_line::Usage usage{
    "bmp2icn", "SHEET.bmp", R"(Converts the icon sheet SHEET.bmp (a BMP of 1, 4 or 8 bits a pixel, plain or
run-length encoded, 512 to 2048 pixels wide and at least 544 rows high; colour
index 0 is the ink) into the system-icon file qel_sys2.icn and the boot-icon
file qel_sys5.ic2, written into the current directory once the whole sheet has
been accepted: a refused sheet leaves existing files as they were.

Only the first argument is used; -- as the first argument makes the next one the
sheet, whatever its name (bmp2icn -- --help converts a file named --help).
)"};

}  // namespace icon
