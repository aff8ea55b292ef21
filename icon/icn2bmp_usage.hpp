// icn2bmp's help: what it reads and writes, and where.
#pragma once

#include "cli/command_line.hpp"
#include "files/host_files.hpp"

namespace icn2bmp {

// The fields go by position: the two empty ones stand where bmp2icn's help has its option
// descriptions and its option summary, and must stay so that the role lands in its own field. The
// size 512 x 544 is written by hand.
inline constexpr command_line::Usage usage{
    host_files::icon_drawer,
    "OUT.bmp",
    R"(Draws the system-icon file qel_sys2.icn and the boot-icon file qel_sys5.ic2 of
the current directory as an icon sheet, written to OUT.bmp (a 256-colour BMP of
512 x 544 pixels; a PNG of the same pixels when the name ends in .png; another
ending is refused) once both files have been read whole: on any failure an
existing OUT.bmp stays as it was.  bmp2icn OUT.bmp gives both files back.  An
existing picture OUT.bmp, which may be a drawing of yours, is replaced only with
-f; a file that is no picture, or a host file, never.
)",
    {},
    {},
    command_line::Role::drawer};

}  // namespace icn2bmp
