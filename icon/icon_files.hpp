// The two files bmp2icn writes: raw one-bit images with no header.
//
// The icon sheet, by sheet row Y (0 = the top of the bottom 544 rows) and column x:
//
//        x: 0      64     128    ...    448    511  512 ...
//   Y   0  +------+------+------+ ... +------+      |
//          |cell 0|cell 1|cell 2|     |cell 7|  band 0          columns from 512 on
//      32  +------+------+------+ ... +------+      |           are not used
//          |cell 8|cell 9|  ...              |  band 1
//          :                                 :
//     480  +------+------+ ...        +------+      |
//          |cell120 ...               |cell127  band 15
//     512  +---+---+---+---+---+---+---+---+--------+
//          |b0 |b1 |b2 |b3 |b4 |b5 |b6 |b7 | unused |  boot strip, icons of 32 x 32
//     543  +---+---+---+---+---+---+---+---+--------+
//          x: 0  32  64  96 128 160 192 224 256
//
// A pixel of colour index 0 becomes a 1 bit, any other index a 0 bit; eight pixels
// side by side make a byte, the leftmost in bit 7.  The unit of both files is a
// 32 x 32 image of 128 bytes: 32 rows of 4 bytes, top row first.
//
//   system-icon file "qel_sys2.icn", 32768 bytes      boot-icon file "qel_sys5.ic2", 1024 bytes
//   +-----------------------------+                   +--------------------+
//   | cell 0   left half  (128)   |  offset 0         | boot icon 0 (128)  |  offset 0
//   |          right half (128)   |         128       | boot icon 1        |         128
//   | cell 1   left, right        |         256       | ...                |
//   | ...                         |                   | boot icon 7        |         896
//   | cell 127 left, right        |         32512     +--------------------+
//   +-----------------------------+
//
//   cell c = 8 * band + column; the left half is the cell's columns 0..31, the right 32..63.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "bmp.hpp"

namespace icon {

inline constexpr int cell_size = 32;  // rows of a band, pixels of a half cell or boot icon
inline constexpr int bands = 16;
inline constexpr int cells_per_band = 8;
inline constexpr int boot_icons = 8;
inline constexpr int row_bytes = cell_size / 8;                   // one row of a 32 x 32 image
inline constexpr int image_bytes = cell_size * row_bytes;         // one 32 x 32 image: 128
inline constexpr int cell_bytes = 2 * image_bytes;                // left and right half: 256
inline constexpr int sheet_rows = cell_size * (bands + 1);        // 544 rows used
inline constexpr int sheet_columns = 2 * cell_size * cells_per_band;  // 512 columns used

inline constexpr std::size_t system_icon_size = std::size_t{cell_bytes} * bands * cells_per_band;  // 32768
inline constexpr std::size_t boot_icon_size = std::size_t{image_bytes} * boot_icons;               // 1024

inline constexpr const char* system_icon_file_name = "qel_sys2.icn";
inline constexpr const char* boot_icon_file_name = "qel_sys5.ic2";

extern bmp::RowBuffer row_buffer;
extern std::array<unsigned char, system_icon_size> system_icon_image;
extern std::array<unsigned char, boot_icon_size> boot_icon_image;

// Eight pixels, the first in the lowest byte, to one byte: a 1 bit for each pixel of
// index 0, the first pixel in bit 7.  All eight at once: a byte's top bit is set
// where the byte is zero (exactly: the addition never carries out of a byte), then
// the multiplication gathers the eight flags, in reverse order, into the top byte.
constexpr unsigned char zero_pixel_bits(std::uint64_t pixels)
{
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7F;
    const std::uint64_t zero = ~(((pixels & low7) + low7) | pixels | low7);
    return static_cast<unsigned char>(((zero >> 7) * 0x8040201008040201) >> 56);
}

// Packs the 8 pixels at row_buffer[pixel_offset..+7] into system_icon_image[image_offset].
void pack_pixel_byte(std::size_t pixel_offset, std::size_t image_offset);

// Packs the row in row_buffer as row t (0 = top) of every boot icon.  The boot
// strip is built in the first 1024 bytes of system_icon_image, in the boot-icon
// layout; the reader copies it out before the system-icon rows overwrite it.
void pack_boot_row(int t);

// Packs the row in row_buffer as row t (0 = top) of band b (0 = top).
void pack_system_row(int b, int t);

}  // namespace icon
