// PNG files built byte by byte for the reader's tests: chunks with their CRC, zlib's
// stored blocks with their Adler-32, both computed here bit by bit as the format
// defines them, apart from the code under test.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support.hpp"

namespace test::png_build {

// Builds PNG files in memory in layers: big-endian words and checksums, then chunks, then a whole
// file. Raw filtered rows go through stored to become one zlib stream, chunk wraps that or other
// data with its length, type and CRC, and png_of puts the signature in front of finished chunks.
// Neither order nor content is checked, so the caller must give the chunks in file order.
inline void put32(Bytes& b, std::uint32_t v)
{
    for (const int shift : {24, 16, 8, 0}) {
        b.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

inline std::uint32_t crc_of(const Bytes& bytes, std::size_t from)
{
    std::uint32_t c = 0xFFFFFFFFU;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        c ^= bytes[i];
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        }
    }
    return c ^ 0xFFFFFFFFU;
}

inline std::uint32_t adler_of(const Bytes& bytes)
{
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t v : bytes) {
        // Taking the remainder at each byte keeps both sums below 65521, so neither can overflow
        // however long the input is; empty input gives 1.
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

inline Bytes chunk(const std::string& type, const Bytes& data)
{
    Bytes c;
    c.reserve(12 + data.size());
    put32(c, static_cast<std::uint32_t>(data.size()));
    c.insert(c.end(), type.begin(), type.end());
    c.insert(c.end(), data.begin(), data.end());
    // The CRC covers type and data but not the four length bytes, hence the start at 4; both must
    // be in place by now.
    put32(c, crc_of(c, 4));
    return c;
}

// `raw` as zlib's stored blocks, behind `header` and before its Adler-32.
inline Bytes stored(const Bytes& raw, std::array<std::uint8_t, 2> header = {0x78, 0x01})
{
    Bytes z(header.begin(), header.end());
    std::size_t at = 0;
    // Runs once even for empty input, since a deflate stream needs a final block; 70000 bytes give
    // blocks of 65535 and 4465, only the second marked final.
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.insert(z.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                           static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    put32(z, adler_of(raw));
    return z;
}

inline Bytes ihdr(int colour, std::uint32_t width, std::uint32_t height, int depth = 8, bool interlaced = false)
{
    Bytes d;
    d.reserve(13);
    put32(d, width);
    put32(d, height);
    d.insert(d.end(), {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colour), 0, 0,
                       static_cast<std::uint8_t>(interlaced ? 1 : 0)});
    return chunk("IHDR", d);
}

inline Bytes png_of(const std::vector<Bytes>& chunks)
{
    Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Bytes& c : chunks) {
        file.insert(file.end(), c.begin(), c.end());
    }
    return file;
}

}  // namespace test::png_build
