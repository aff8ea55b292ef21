// The checksums by tables of our own, where no zlib is linked (the page): CRC-32
// eight bytes a step through eight tables (slice-by-8), and Adler-32 in blocks
// that keep its sums within 32 bits between reductions.
#include <array>

#include "png/crc32.hpp"

namespace png {

namespace {

using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables crc_tables = [] {
    Tables t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        }
        t[0][n] = c;
    }
    // Table k: the CRC of a byte followed by k zero bytes.
    for (std::size_t k = 1; k < 8; ++k) {
        for (std::size_t n = 0; n < 256; ++n) {
            const std::uint32_t c = t[k - 1][n];
            t[k][n] = t[0][c & 0xFF] ^ (c >> 8);
        }
    }
    return t;
}();

}  // namespace

std::uint32_t crc_update(std::uint32_t crc, std::span<const unsigned char> bytes)
{
    const auto& t = crc_tables;
    const unsigned char* p = bytes.data();
    std::size_t n = bytes.size();
    for (; n >= 8; n -= 8, p += 8) {
        const std::uint32_t low = crc ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                         std::uint32_t{p[3]} << 24);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^ t[3][p[4]] ^
              t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; n > 0; --n, ++p) {
        crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

std::uint32_t adler_update(std::uint32_t adler, std::span<const unsigned char> bytes)
{
    constexpr std::uint32_t modulus = 65521;
    // 5552 bytes is the most that keeps b within 32 bits between reductions.
    constexpr std::size_t block = 5552;
    std::uint32_t a = adler & 0xFFFF;
    std::uint32_t b = adler >> 16;
    while (!bytes.empty()) {
        const std::size_t n = bytes.size() < block ? bytes.size() : block;
        const unsigned char* p = bytes.data();
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            a += p[i];
            b += a;
            a += p[i + 1];
            b += a;
            a += p[i + 2];
            b += a;
            a += p[i + 3];
            b += a;
        }
        for (; i < n; ++i) {
            a += p[i];
            b += a;
        }
        a %= modulus;
        b %= modulus;
        bytes = bytes.subspan(n);
    }
    return b << 16 | a;
}

}  // namespace png
