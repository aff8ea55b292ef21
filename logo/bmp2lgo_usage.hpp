// bmp2lgo's help: what it reads and writes, and where.
#pragma once

#include "cli/command_line.hpp"

namespace logo {

// The size, colour limit and index range in this text are typed by hand, so they must follow
// logo_layout.hpp if it changes. lgo2bmp's main also hands usage.program.data() to
// destination::refuse_to_replace, without a length.
inline constexpr command_line::Usage usage{
    "bmp2lgo", "PICTURE.bmp", R"(Converts the logo picture PICTURE.bmp (a BMP of exactly 264 x 115 pixels: of 1,
2, 4 or 8 bits a pixel with colour indices 0 to 15, plain or run-length encoded,
or of 16, 24 or 32 bits true colour in at most 16 colours; or a PNG of any kind
in at most 16 colours, known by its first bytes whatever its name; transparent
pixels laid on white paper) into the logo file qel_sys4.lgo, written into the
current directory once the whole picture has been accepted: a refused picture
leaves an existing logo file as it was.
)"};

}  // namespace logo
