// lgo2bmp's help: what it reads and writes, and where.
#pragma once

#include "cli/command_line.hpp"
#include "files/host_files.hpp"

namespace lgo2bmp {

// The promise that a failure spares OUT.bmp rests on the order in main: read_logo_file, then
// destination::refuse_to_replace, and only then output::write_file. The picture size is plain text
// here, to be kept in step with logo_layout.hpp by hand.
inline constexpr command_line::Usage usage{
    host_files::logo_drawer,
    "OUT.bmp",
    R"(Draws the logo file qel_sys4.lgo of the current directory as a picture, written
to OUT.bmp (a 16-colour BMP of 264 x 115 pixels; a PNG of the same pixels when
the name ends in .png; another ending is refused) once the logo file has been
read whole and tested: on any failure an existing OUT.bmp stays as it was.
bmp2lgo OUT.bmp gives the logo file back.  An existing picture OUT.bmp, which
may be a drawing of yours, is replaced only with -f; a file that is no picture,
or a host file, never.
)",
    {},
    {},
    command_line::Role::drawer};

}  // namespace lgo2bmp
