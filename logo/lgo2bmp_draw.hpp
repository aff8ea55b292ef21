// lgo2bmp, the logo converter in reverse: reads the logo file back and draws it
// as an uncompressed 16-colour BMP of 264 x 115 pixels with the logo's colours,
// which bmp2lgo turns back into the same logo file.
//
// The storage of an lgo2bmp run: static, of fixed size, alive for the whole run.
//
//   logo_image   15360 bytes    read_logo_file reads "qel_sys4.lgo" into it; draw_picture reads it
//   picture_file the file       draw_picture draws it whole, as a BMP or a PNG; main writes it to the named file
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "bmp/bmp_write.hpp"
#include "files/destination.hpp"
#include "logo/logo_layout.hpp"
#include "png/png_write.hpp"

namespace lgo2bmp {

inline constexpr std::size_t pixels_offset = bmp::colour_table_offset + 4 * logo::palette_entries;  // 118
inline constexpr std::size_t picture_bmp_size =
    bmp::file_size(logo::picture_width, logo::picture_height, logo::picture_bit_count, logo::palette_entries);

extern std::array<unsigned char, logo::logo_size> logo_image;
inline constexpr std::size_t picture_png_size =
    png::palette_file_size(logo::picture_width, logo::picture_height, logo::picture_bit_count, logo::palette_entries);

extern std::array<unsigned char, std::max(picture_bmp_size, picture_png_size)> picture_file;

// Reads the first 15360 bytes of "qel_sys4.lgo" from the current directory and tests
// its size header, refusing a `picture_path` that names that file.  Returns 0, or 1
// after printing why not.
int read_logo_file(const char* picture_path);

// Draws logo_image into picture_file, the whole file in `form`, and gives its bytes.
std::span<const unsigned char> draw_picture(destination::Form form);

}  // namespace lgo2bmp
