/*
 * Packs sheet rows of one byte a pixel into one-bit icon images. The caller fills row_buffer, then
 * calls pack_boot_row or pack_system_row, which pass each group of eight pixels to
 * pack_pixel_byte. Both write to system_icon_image, so their order matters.
 */
#include "icon_files.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

namespace icon {

bmp::RowBuffer row_buffer{};
std::array<unsigned char, system_icon_size> system_icon_image{};
std::array<unsigned char, boot_icon_size> boot_icon_image{};

// The largest offsets the row packing uses must lie inside the buffers.
static_assert(std::size_t{sheet_columns} <= bmp::row_buffer_size);
static_assert(boot_icon_size <= system_icon_size);

void pack_pixel_byte(std::size_t pixel_offset, std::size_t image_offset)
{
    // Offsets outside the buffers are dropped without a message. The row functions stay inside: at
    // most pixel 504 + 8 = 512 and image byte 32767.
    if (pixel_offset + 8 > row_buffer.size() || image_offset >= system_icon_image.size()) {
        return;
    }
    // One load of all eight pixels, the first in the lowest byte.
    std::uint64_t pixels;
    std::memcpy(&pixels, row_buffer.data() + pixel_offset, sizeof pixels);
    if constexpr (std::endian::native == std::endian::big) {
        pixels = __builtin_bswap64(pixels);
    }
    // Pixels 0 5 0 0 1 1 1 0 become binary 10110001, or 0xB1.
    system_icon_image[image_offset] = zero_pixel_bits(pixels);
}

void pack_boot_row(int t)
{
    if (t < 0 || t >= cell_size) {
        return;
    }
    for (int i = 0; i < boot_icons; ++i) {
        for (int k = 0; k < row_bytes; ++k) {
            pack_pixel_byte(std::size_t(cell_size * i + 8 * k), std::size_t(image_bytes * i + row_bytes * t + k));
        }
    }
}

void pack_system_row(int b, int t)
{
    if (b < 0 || b >= bands || t < 0 || t >= cell_size) {
        return;
    }
    for (int i = 0; i < cells_per_band; ++i) {
        // For b = 1, i = 2, t = 3 this is 256 * 10 + 12 = 2572; the right half's row starts 128
        // bytes later, at 2700.
        const int cell = cell_bytes * (cells_per_band * b + i) + row_bytes * t;
        for (int k = 0; k < row_bytes; ++k) {
            pack_pixel_byte(std::size_t(2 * cell_size * i + 8 * k), std::size_t(cell + k));
        }
        for (int k = 0; k < row_bytes; ++k) {
            pack_pixel_byte(std::size_t(2 * cell_size * i + cell_size + 8 * k), std::size_t(cell + image_bytes + k));
        }
    }
}

}  // namespace icon
