// Reading and testing a logo picture: a BMP of colour indices (1, 2, 4 or 8 bits a pixel,
// plain or run-length encoded) or of true colour (16, 24 or 32 bits), of exactly 264 x 115
// pixels in at most 16 colours, read strictly forward from its first byte.
#pragma once

#include <cstdio>

#include "logo/bmp2lgo_buffers.hpp"

namespace logo {

// The colour table lies at biSize in the header area and must end inside row_buffer.
inline constexpr unsigned max_bi_size = 1984;

// The highest colour index a logo can hold in its planes: all their bits set.
inline constexpr unsigned max_index = (1U << plane_count) - 1;

// Reads the picture from `picture`, standing at its first byte, into logo_image,
// which the caller has filled with 0xFF: stores lgWidth, lgHeight, lgPalette and
// lgPlanes and no other byte.
// Returns 0 when the image is complete, or 1 after printing why it was refused.
int read_logo_picture(std::FILE* picture);

// The run's own picture, input_file.
inline int read_logo_picture()
{
    return read_logo_picture(input_file);
}

}  // namespace logo
