// The logo file "qel_sys4.lgo" that bmp2lgo writes and lgo2bmp reads back: 15360 bytes, numbers little-endian,
// every byte that no field covers 0xFF.  docs/formats.md describes it in full; this is the code's map.
//
//   offset  0  +----------+----------+
//              | lgWidth  | lgHeight |   264 (08 01), 115 (73 00)
//           4  +----------+----------+------------------------------------+
//              | lgPlanes: 115 picture rows of 132 bytes, top row first    |
//              |   one row:  plane 0 | plane 1 | plane 2 | plane 3         |
//              |             33 bytes  33 bytes  33 bytes  33 bytes        |
//       15184  +-----------------------------------------------------------+
//              | fill, 48 bytes of 0xFF                                    |
//       15232  +-----------------------------------------------------------+
//              | lgPalette: 16 entries of 3 bytes: blue, red, green        |
//       15280  +-----------------------------------------------------------+
//              | fill, 80 bytes of 0xFF                                    |
//       15360  +-----------------------------------------------------------+
//
// Plane line p of a row holds bit p of the colour index of each of its 264 pixels,
// 8 pixels a byte, the leftmost in bit 7: pixel (x, y) with index c puts bit p of c
// into byte 4 + 132 * y + 33 * p + x / 8, bit 7 - x % 8.
#pragma once

#include <array>
#include <cstddef>

namespace logo {

inline constexpr int picture_width = 264;
inline constexpr int picture_height = 115;
inline constexpr int plane_count = 4;
inline constexpr int palette_entries = 16;

// The logo picture as a BMP: 4 bits a pixel, two pixels a byte, the left one in the high nibble.
inline constexpr int picture_bit_count = 4;
inline constexpr std::size_t pixel_row_bytes = picture_width * picture_bit_count / 8;  // 132

inline constexpr std::size_t plane_line_bytes = picture_width / 8;              // 33
inline constexpr std::size_t plane_row_bytes = plane_count * plane_line_bytes;  // 132

// Where each field of the file starts.
namespace offset {
inline constexpr std::size_t lgWidth = 0;
inline constexpr std::size_t lgHeight = 2;
inline constexpr std::size_t lgPlanes = 4;
inline constexpr std::size_t lgPalette = 15232;
}  // namespace offset
inline constexpr std::size_t logo_size = 15360;

// Where the planes and the palette end: each is followed by a fill of 0xFF up to the next field.
inline constexpr std::size_t planes_end = offset::lgPlanes + plane_row_bytes * picture_height;
inline constexpr std::size_t palette_end = offset::lgPalette + 3 * palette_entries;
static_assert(planes_end == 15184);
static_assert(palette_end == 15280);
static_assert(pixel_row_bytes % 4 == 0, "BMP rows of the logo need no padding");

// The byte of plane line p that holds byte column k of picture row r, given as
// target_index = 132 * r + k.
constexpr std::size_t plane_byte_offset(std::size_t target_index, std::size_t p)
{
    return offset::lgPlanes + target_index + plane_line_bytes * p;
}

// A palette entry's three bytes (blue, red, green) come from these bytes of the
// BMP's RGBQUAD (blue, green, red, reserved).
inline constexpr std::array<std::size_t, 3> palette_entry_from_rgbquad{0, 2, 1};

}  // namespace logo
