// Writing a palette picture as a PNG: the pixels and colours of a BMP that
// bmp::put_headers laid out, in a file every editor opens.  The rows are stored
// uncompressed (zlib's stored blocks): the pictures are small, and the file is
// made in a buffer of a size known before the run, with nothing allocated.
#pragma once

#include <cstddef>
#include <span>

namespace png {

// The bytes of one row: whole pixels, the leftmost in the most significant bits.
constexpr std::size_t row_bytes(int width, int bit_count)
{
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bit_count) + 7) / 8;
}

// What IDAT holds: zlib's 2-byte header, stored blocks of at most 65535 bytes
// each behind 5 bytes of their own, and the 4-byte Adler-32.
inline constexpr std::size_t stored_block = 65535;
constexpr std::size_t zlib_size(std::size_t raw)
{
    const std::size_t blocks = raw == 0 ? 1 : (raw + stored_block - 1) / stored_block;
    return 2 + 5 * blocks + raw + 4;
}

// The whole file: signature, IHDR, PLTE, IDAT, IEND, each chunk with 12 bytes
// of length, type and CRC around its data.
constexpr std::size_t palette_file_size(int width, int height, int bit_count, int colours)
{
    const std::size_t raw = (1 + row_bytes(width, bit_count)) * static_cast<std::size_t>(height);
    return 8 + (12 + 13) + (12 + 3 * static_cast<std::size_t>(colours)) + (12 + zlib_size(raw)) + 12;
}

// Writes the BMP `bmp` (1, 2, 4 or 8 bits, 40-byte header, colour table, rows
// bottom row first) as a PNG of the same size, indices and colours into `out`,
// which holds palette_file_size of it.  Returns the bytes written.
std::size_t write_palette_picture(std::span<const unsigned char> bmp, std::span<unsigned char> out);

}  // namespace png
