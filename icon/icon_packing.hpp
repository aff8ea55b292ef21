// The packing of pixel rows into the two icon files' images.  The layout itself
// is drawn in icon_layout.hpp, the buffers in bmp2icn_buffers.hpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "icon/bmp2icn_buffers.hpp"

namespace icon {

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
