// The checksums of a PNG: the CRC-32 that ends every chunk, over its type and
// data, and zlib's Adler-32 that ends the compressed image data.  Both are
// computed by table: the inflater's library where it is linked
// (checksum_zlib.cpp), else slice-by-8 tables of our own (checksum_tables.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace png {

// A running CRC: start with crc_start, feed the bytes, finish with crc_end.
inline constexpr std::uint32_t crc_start = 0xFFFFFFFFU;

std::uint32_t crc_update(std::uint32_t crc, std::span<const unsigned char> bytes);

constexpr std::uint32_t crc_end(std::uint32_t crc)
{
    return crc ^ 0xFFFFFFFFU;
}

// Adler-32 as zlib gives it: the sum of the bytes plus one in the low 16 bits,
// the sum of those sums in the high 16, both modulo 65521.
std::uint32_t adler_update(std::uint32_t adler, std::span<const unsigned char> bytes);

struct Adler32 {
    std::uint32_t sum = 1;

    void update(std::span<const unsigned char> bytes) { sum = adler_update(sum, bytes); }
    [[nodiscard]] std::uint32_t value() const { return sum; }
};

constexpr std::uint32_t be32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

constexpr void put_be32(unsigned char* p, std::uint32_t value)
{
    p[0] = static_cast<unsigned char>(value >> 24);
    p[1] = static_cast<unsigned char>(value >> 16);
    p[2] = static_cast<unsigned char>(value >> 8);
    p[3] = static_cast<unsigned char>(value);
}

}  // namespace png
