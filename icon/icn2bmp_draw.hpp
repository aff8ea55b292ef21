// icn2bmp, the icon converter in reverse: reads the system-icon and boot-icon
// files back and draws them as a 256-colour BMP sheet of 512 x 544 pixels, each
// pixel where bmp2icn takes it from, so that the sheet converts back to the same
// two files.
//
// The storage of an icn2bmp run: static, of fixed size, alive for the whole run.
//
//   system_icon_image  32768 bytes   read_icon_files reads "qel_sys2.icn" into it; draw_sheet reads it
//   boot_icon_image    1024 bytes    read_icon_files reads "qel_sys5.ic2" into it; draw_sheet reads it
//   sheet_file         the file      draw_sheet draws it whole, as a BMP or a PNG; main writes it to the named file
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "bmp/bmp_write.hpp"
#include "files/destination.hpp"
#include "icon/icon_layout.hpp"
#include "png/png_write.hpp"

namespace icn2bmp {

// Colour indices of the sheet: a 1 bit is black, a 0 bit white, and the boot
// strip's unused columns are grey, so they show as not used.
inline constexpr unsigned char ink = 0;
inline constexpr unsigned char paper = 1;
inline constexpr unsigned char unused = 2;

inline constexpr int bit_count = 8;
inline constexpr int colours = 256;
inline constexpr std::size_t sheet_bmp_size = bmp::file_size(icon::sheet_columns, icon::sheet_rows, bit_count, colours);
inline constexpr std::size_t sheet_png_size =
    png::palette_file_size(icon::sheet_columns, icon::sheet_rows, bit_count, colours);

extern std::array<unsigned char, icon::system_icon_size> system_icon_image;
extern std::array<unsigned char, icon::boot_icon_size> boot_icon_image;
extern std::array<unsigned char, std::max(sheet_bmp_size, sheet_png_size)> sheet_file;

// Reads the first 32768 bytes of "qel_sys2.icn" and the first 1024 of "qel_sys5.ic2"
// from the current directory, refusing a `sheet_path` that names either of them.
// Returns 0, or 1 after printing why not.
int read_icon_files(const char* sheet_path);

// Draws both images into sheet_file, the whole file in `form`, and gives its bytes.
std::span<const unsigned char> draw_sheet(destination::Form form);

}  // namespace icn2bmp
