/*
 * Splits packed 4-bit pixels into the logo's four bit planes, eight pixels a call.
 */
#include "logo_file.hpp"

namespace logo {

bmp::RowBuffer row_buffer{};
std::array<unsigned char, logo_size> logo_image{};

void pack_plane_bytes(std::size_t source_offset, std::size_t target_index)
{
    // 132 * 114 + 32 = 15080, the last byte column of the bottom row.
    constexpr std::size_t last_target = plane_row_bytes * (picture_height - 1) + plane_line_bytes - 1;
    if (source_offset + 4 > row_buffer.size() || target_index > last_target) {
        return;
    }
    std::array<unsigned, planes> plane{};
    for (std::size_t i = 0; i < 4; ++i) {
        const unsigned byte = row_buffer[source_offset + i];
        for (unsigned p = 0; p < planes; ++p) {
            // Appends two pixels' bits, left one first: byte 0x53 adds 11 to plane 0 and 01 to
            // plane 1.
            plane[p] = plane[p] << 2 | (byte >> (4 + p) & 1U) << 1 | (byte >> p & 1U);
        }
    }
    for (std::size_t p = 0; p < planes; ++p) {
        logo_image[lg_planes + target_index + plane_line_bytes * p] = static_cast<unsigned char>(plane[p]);
    }
}

}  // namespace logo
