// icn2bmp's help: what it reads and writes, and how its argument is read.
#pragma once

#include "cli/command_line.hpp"

namespace icn2bmp {

inline constexpr command_line::Usage usage{
    "icn2bmp", "OUT.bmp", R"(Draws the system-icon file qel_sys2.icn and the boot-icon file qel_sys5.ic2 of
the current directory as an icon sheet, written to OUT.bmp (a 256-colour BMP of
512 x 544 pixels; a PNG of the same pixels when the name ends in .png) once
both files have been read whole: on any failure an existing OUT.bmp stays as it
was.  bmp2icn OUT.bmp gives both files back.

Only the first argument is used; -- as the first argument makes the next one the
picture to write, whatever its name (icn2bmp -- --help writes a file --help).
)"};

}  // namespace icn2bmp
