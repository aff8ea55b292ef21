#include "logo/logo_packing.hpp"

#include <cassert>
#include <cstdint>

namespace logo {

namespace {

// For a byte of two pixels (left in the high nibble): in byte p of the entry, bit p
// of the left pixel, then bit p of the right pixel, as the lowest two bits.
constexpr std::array<std::uint32_t, 256> plane_bits = [] {
    std::array<std::uint32_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (unsigned p = 0; p < plane_count; ++p) {
            table[byte] |= ((byte >> (4 + p) & 1U) << 1 | (byte >> p & 1U)) << (8 * p);
        }
    }
    return table;
}();

}  // namespace

void pack_plane_bytes(std::size_t source_offset, std::size_t target_index)
{
    // The last target is byte column 32 of the bottom row.
    assert(source_offset + 4 <= row_buffer.size() &&
           target_index <= plane_row_bytes * (picture_height - 1) + plane_line_bytes - 1);
    // Each source byte adds two bits to every plane's byte; shifting its spread
    // lanes left by 6, 4, 2 and 0 puts the first byte's pixels leftmost.
    const std::uint32_t lanes =
        plane_bits[row_buffer[source_offset]] << 6 | plane_bits[row_buffer[source_offset + 1]] << 4 |
        plane_bits[row_buffer[source_offset + 2]] << 2 | plane_bits[row_buffer[source_offset + 3]];
    for (std::size_t p = 0; p < plane_count; ++p) {
        logo_image[plane_byte_offset(target_index, p)] = static_cast<unsigned char>(lanes >> (8 * p));
    }
}

void pack_plane_row(int r)
{
    assert(r >= 0 && r < picture_height);
    for (std::size_t k = 0; k < plane_line_bytes; ++k) {
        pack_plane_bytes(4 * k, plane_row_bytes * static_cast<std::size_t>(r) + k);
    }
}

}  // namespace logo
