// The two files bmp2icn writes and icn2bmp reads back: raw one-bit images with no header.
// docs/formats.md describes them in full; this is the code's map.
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

#include <cstddef>

namespace icon {

inline constexpr int cell_size = 32;  // rows of a band, pixels of a half cell or boot icon
inline constexpr int bands = 16;
inline constexpr int cells_per_band = 8;
inline constexpr int boot_icons = 8;
inline constexpr int row_bytes = cell_size / 8;                       // one row of a 32 x 32 image
inline constexpr int image_bytes = cell_size * row_bytes;             // one 32 x 32 image: 128
inline constexpr int cell_bytes = 2 * image_bytes;                    // left and right half: 256
inline constexpr int sheet_rows = cell_size * (bands + 1);            // 544 rows used
inline constexpr int sheet_columns = 2 * cell_size * cells_per_band;  // 512 columns used

inline constexpr std::size_t system_icon_size = std::size_t{cell_bytes} * bands * cells_per_band;  // 32768
inline constexpr std::size_t boot_icon_size = std::size_t{image_bytes} * boot_icons;               // 1024

// Where the bytes of one sheet row go: f(pixel_offset, image_offset) for each group
// of 8 pixels, pixel_offset counting columns from the left edge, image_offset the
// byte of the file.  Both directions use these, so there is one description of the layout.

// Sheet row Y = 512 + t (t = 0 at the top) of the boot strip: 32 bytes of the boot-icon file.
template <typename F>
constexpr void for_each_boot_row_byte(int t, F f)
{
    for (int i = 0; i < boot_icons; ++i) {
        for (int k = 0; k < row_bytes; ++k) {
            f(std::size_t(cell_size * i + 8 * k), std::size_t(image_bytes * i + row_bytes * t + k));
        }
    }
}

// Sheet row Y = 32 * b + t of band b: 64 bytes of the system-icon file, per cell
// the four of its left half, then the four of its right half.
template <typename F>
constexpr void for_each_system_row_byte(int b, int t, F f)
{
    for (int i = 0; i < cells_per_band; ++i) {
        const int cell = cell_bytes * (cells_per_band * b + i) + row_bytes * t;
        for (int k = 0; k < row_bytes; ++k) {
            f(std::size_t(2 * cell_size * i + 8 * k), std::size_t(cell + k));
        }
        for (int k = 0; k < row_bytes; ++k) {
            f(std::size_t(2 * cell_size * i + cell_size + 8 * k), std::size_t(cell + image_bytes + k));
        }
    }
}

}  // namespace icon
