// Reading and testing a logo picture: an uncompressed 16-colour BMP of exactly
// 264 x 115 pixels, stored bottom row first, read strictly forward from its first byte.
#pragma once

#include "bmp2lgo_buffers.hpp"

namespace logo {

// The colour table lies at biSize in the header area and must end inside row_buffer.
inline constexpr unsigned max_bi_size = 1984;

// Reads the picture from input_file, standing at its first byte, into logo_image,
// which the caller has filled with 0xFF: stores lgWidth, lgHeight, lgPalette and
// lgPlanes and no other byte.
// Returns 0 when the image is complete, or 1 after printing why it was refused.
int read_logo_picture();

}  // namespace logo
