#include "icon/icon_packing.hpp"

#include <bit>
#include <cassert>
#include <cstring>

namespace icon {

// The largest offsets the row packing uses must lie inside the buffers.
static_assert(std::size_t{sheet_columns} <= bmp::row_buffer_size);
static_assert(boot_icon_size <= system_icon_size);

void pack_pixel_byte(std::size_t pixel_offset, std::size_t image_offset)
{
    assert(pixel_offset + 8 <= row_buffer.size() && image_offset < system_icon_image.size());
    // One load of all eight pixels, the first in the lowest byte.
    std::uint64_t pixels;
    std::memcpy(&pixels, row_buffer.data() + pixel_offset, sizeof pixels);
    if constexpr (std::endian::native == std::endian::big) {
        pixels = __builtin_bswap64(pixels);
    }
    system_icon_image[image_offset] = zero_pixel_bits(pixels);
}

void pack_boot_row(int t)
{
    assert(t >= 0 && t < cell_size);
    for_each_boot_row_byte(t, pack_pixel_byte);
}

void pack_system_row(int b, int t)
{
    assert(b >= 0 && b < bands && t >= 0 && t < cell_size);
    for_each_system_row_byte(b, t, pack_pixel_byte);
}

}  // namespace icon
