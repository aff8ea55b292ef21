// The splitting of pixel rows into the logo file's plane lines.  The layout itself
// is drawn in logo_layout.hpp, the buffers in bmp2lgo_buffers.hpp.
#pragma once

#include <cstddef>

#include "logo/bmp2lgo_buffers.hpp"

namespace logo {

// Splits the 8 pixels in row_buffer[source_offset..+3] (two a byte, the left one in
// the high nibble) into one byte of each plane line, at logo_image offsets
// 4 + target_index + 33 * p, with target_index = 132 * row + byte column.
void pack_plane_bytes(std::size_t source_offset, std::size_t target_index);

// Packs the 132-byte pixel row in row_buffer as picture row r (0 = top) of lgPlanes.
void pack_plane_row(int r);

}  // namespace logo
