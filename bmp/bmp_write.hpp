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
    out[0] = 'B';
    out[1] = 'M';
    put_le(out + 2, off_bits + image_size, 4);  // bfSize
    put_le(out + 6, 0, 4);                      // bfReserved1, bfReserved2
    put_le(out + 10, off_bits, 4);              // bfOffBits
    put_le(out + 14, info_header_size, 4);      // biSize
    put_le(out + 18, static_cast<std::uint32_t>(width), 4);
    put_le(out + 22, static_cast<std::uint32_t>(height), 4);  // positive: bottom row first
    put_le(out + 26, 1, 2);                                   // biPlanes
    put_le(out + 28, static_cast<std::uint32_t>(bit_count), 2);
    put_le(out + 30, 0, 4);  // biCompression: none
    put_le(out + 34, image_size, 4);
    put_le(out + 38, 2835, 4);  // 72 dots per inch, as pixels per metre
    put_le(out + 42, 2835, 4);
    put_le(out + 46, static_cast<std::uint32_t>(colours), 4);  // biClrUsed
    put_le(out + 50, 0, 4);                                    // biClrImportant
}

}  // namespace bmp
