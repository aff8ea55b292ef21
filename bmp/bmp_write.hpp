// Writing the headers of an uncompressed, bottom-up palette BMP, for the programs
// that turn the host's files back into pictures.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bmp/bmp.hpp"

namespace bmp {

inline constexpr std::size_t info_header_size = 40;
// Where the colour table starts: right after the two headers.
inline constexpr std::size_t colour_table_offset = file_header_size + info_header_size;

// The size of the whole file: headers, colour table, rows.
constexpr std::size_t file_size(int width, int height, int bit_count, int colours)
{
    return colour_table_offset + 4 * static_cast<std::size_t>(colours) +
           stride(width, bit_count) * static_cast<std::size_t>(height);
}

constexpr void put_le(unsigned char* out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// Writes the 14-byte file header and the 40-byte information header into out[0..53];
// the colour table goes at out[54], the rows after it, bottom row first.
constexpr void put_headers(unsigned char* out, int width, int height, int bit_count, int colours)
{
    const auto off_bits = static_cast<std::uint32_t>(colour_table_offset + 4 * static_cast<std::size_t>(colours));
    const auto image_size = static_cast<std::uint32_t>(stride(width, bit_count) * static_cast<std::size_t>(height));
    // 72 dots per inch, as pixels per metre.
    constexpr std::uint32_t pels_per_metre = 2835;
    unsigned char* const info = out + file_header_size;
    out[offset::bfType] = 'B';
    out[offset::bfType + 1] = 'M';
    put_le(out + offset::bfSize, off_bits + image_size, 4);
    put_le(out + offset::bfReserved, 0, 4);  // bfReserved1, bfReserved2
    put_le(out + offset::bfOffBits, off_bits, 4);
    put_le(info + offset::biSize, info_header_size, 4);
    put_le(info + offset::biWidth, static_cast<std::uint32_t>(width), 4);
    put_le(info + offset::biHeight, static_cast<std::uint32_t>(height), 4);  // positive: bottom row first
    put_le(info + offset::biPlanes, 1, 2);
    put_le(info + offset::biBitCount, static_cast<std::uint32_t>(bit_count), 2);
    put_le(info + offset::biCompression, compression::BI_RGB, 4);
    put_le(info + offset::biSizeImage, image_size, 4);
    put_le(info + offset::biXPelsPerMeter, pels_per_metre, 4);
    put_le(info + offset::biYPelsPerMeter, pels_per_metre, 4);
    put_le(info + offset::biClrUsed, static_cast<std::uint32_t>(colours), 4);
    put_le(info + offset::biClrImportant, 0, 4);
}

}  // namespace bmp
