// icn2bmp's half: reading the system-icon and boot-icon files back and drawing
// them as a 256-colour BMP sheet of 512 x 544 pixels, each pixel where bmp2icn
// takes it from, so that the sheet converts back to the same two files.
#pragma once

#include <array>
#include <cstddef>

#include "bmp_write.hpp"
#include "icon_layout.hpp"

namespace icon_preview {

// Colour indices of the sheet: a 1 bit is black, a 0 bit white, and the boot
// strip's unused columns are grey, so they show as not used.
inline constexpr unsigned char ink = 0;
inline constexpr unsigned char paper = 1;
inline constexpr unsigned char unused = 2;

inline constexpr int colours = 256;
inline constexpr std::size_t colour_table = 14 + bmp::info_header_size;
inline constexpr std::size_t pixels_offset = colour_table + 4 * colours;  // 1078
inline constexpr std::size_t preview_size = bmp::file_size(icon::sheet_columns, icon::sheet_rows, 8, colours);

extern std::array<unsigned char, icon::system_icon_size> system_icon_image;
extern std::array<unsigned char, icon::boot_icon_size> boot_icon_image;
extern std::array<unsigned char, preview_size> preview_image;

// Reads the first 32768 bytes of "qel_sys2.icn" and the first 1024 of "qel_sys5.ic2"
// from the current directory.  Returns 0, or 1 after printing why not.
int read_icon_files();

// Draws both images into preview_image, the whole BMP file.
void build_preview();

}  // namespace icon_preview
