// The checksums of a PNG: the CRC-32 that ends every chunk, over its type and
// data, and zlib's Adler-32 that ends the compressed image data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace png {

inline constexpr std::array<std::uint32_t, 256> crc_table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}();

// A running CRC: start with crc_start, feed the bytes, finish with crc_end.
inline constexpr std::uint32_t crc_start = 0xFFFFFFFFU;

constexpr std::uint32_t crc_update(std::uint32_t crc, std::span<const unsigned char> bytes)
{
    for (const unsigned char b : bytes) {
        crc = crc_table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

constexpr std::uint32_t crc_end(std::uint32_t crc)
{
    return crc ^ 0xFFFFFFFFU;
}

// Adler-32, as two running sums kept below 65521.
struct Adler32 {
    std::uint32_t a = 1;
    std::uint32_t b = 0;

    constexpr void update(std::span<const unsigned char> bytes)
    {
        constexpr std::uint32_t modulus = 65521;
        // 5552 bytes is the most that keeps b within 32 bits between reductions.
        constexpr std::size_t block = 5552;
        while (!bytes.empty()) {
            const std::size_t n = bytes.size() < block ? bytes.size() : block;
            for (const unsigned char c : bytes.first(n)) {
                a += c;
                b += a;
            }
            a %= modulus;
            b %= modulus;
            bytes = bytes.subspan(n);
        }
    }

    [[nodiscard]] constexpr std::uint32_t value() const { return b << 16 | a; }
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
