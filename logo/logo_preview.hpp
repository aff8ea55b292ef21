// lgo2bmp's half: reading the logo file back and drawing it as an uncompressed
// 16-colour BMP of 264 x 115 pixels with the logo's colours, which bmp2lgo turns
// back into the same logo file.
#pragma once

#include <array>
#include <cstddef>

#include "bmp_write.hpp"
#include "logo_layout.hpp"

namespace logo_preview {

inline constexpr std::size_t colour_table = 14 + bmp::info_header_size;
inline constexpr std::size_t pixels_offset = colour_table + 4 * logo::palette_entries;  // 118
inline constexpr std::size_t preview_size =
    bmp::file_size(logo::picture_width, logo::picture_height, logo::planes, logo::palette_entries);

extern std::array<unsigned char, logo::logo_size> logo_image;
extern std::array<unsigned char, preview_size> preview_image;

// Reads the first 15360 bytes of "qel_sys4.lgo" from the current directory and tests
// its size header.  Returns 0, or 1 after printing why not.
int read_logo_file();

// Draws logo_image into preview_image, the whole BMP file.
void build_preview();

}  // namespace logo_preview
