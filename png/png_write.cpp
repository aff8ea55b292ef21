#include "png/png_write.hpp"

#include <cassert>
#include <cstdint>
#include <cstring>

#include "bmp/bmp_write.hpp"
#include "png/crc32.hpp"
#include "png/png.hpp"

namespace png {

namespace {

// Appends chunks to a buffer, each with its length before and its CRC after.
struct ChunkWriter {
    std::span<unsigned char> out;
    std::size_t at = 0;
    std::size_t chunk_start = 0;

    void bytes(std::span<const unsigned char> data)
    {
        assert(data.size() <= out.size() - at);
        std::memcpy(out.data() + at, data.data(), data.size());
        at += data.size();
    }
    void byte(unsigned char b) { out[at++] = b; }
    void be32(std::uint32_t value)
    {
        put_be32(out.data() + at, value);
        at += 4;
    }
    void begin(const char (&type)[5])
    {
        chunk_start = at;
        at += 4;  // the length, known at the end
        bytes({reinterpret_cast<const unsigned char*>(type), 4});
    }
    void end()
    {
        const std::size_t length = at - chunk_start - 8;
        put_be32(out.data() + chunk_start, static_cast<std::uint32_t>(length));
        be32(crc_end(crc_update(crc_start, out.subspan(chunk_start + 4, length + 4))));
    }
};

}  // namespace

std::size_t write_palette_picture(std::span<const unsigned char> bmp, std::span<unsigned char> out)
{
    const auto le = [&](std::size_t offset, int count) {
        std::uint32_t value = 0;
        for (int i = count - 1; i >= 0; --i) {
            value = value << 8 | bmp[offset + static_cast<std::size_t>(i)];
        }
        return value;
    };
    constexpr std::size_t info = bmp::file_header_size;
    const auto width = static_cast<int>(le(info + bmp::offset::biWidth, 4));
    const auto height = static_cast<int>(le(info + bmp::offset::biHeight, 4));
    const auto bit_count = static_cast<int>(le(info + bmp::offset::biBitCount, 2));
    const auto colours = static_cast<int>(le(info + bmp::offset::biClrUsed, 4));
    const std::size_t off_bits = le(bmp::offset::bfOffBits, 4);
    assert(bmp::is_palette_depth(static_cast<unsigned>(bit_count)) &&
           palette_file_size(width, height, bit_count, colours) <= out.size());

    ChunkWriter w{out};
    w.bytes(signature);
    w.begin("IHDR");
    w.be32(static_cast<std::uint32_t>(width));
    w.be32(static_cast<std::uint32_t>(height));
    w.byte(static_cast<unsigned char>(bit_count));
    w.byte(colour_type::palette);
    w.byte(0);  // deflate
    w.byte(0);  // the five row filters (each row here says "none")
    w.byte(0);  // not interlaced
    w.end();

    w.begin("PLTE");
    for (int i = 0; i < colours; ++i) {
        // The colour table's entries are blue, green, red, reserved.
        const unsigned char* const quad = bmp.data() + bmp::colour_table_offset + 4 * static_cast<std::size_t>(i);
        w.byte(quad[2]);
        w.byte(quad[1]);
        w.byte(quad[0]);
    }
    w.end();

    // The rows top row first, each after its filter byte, cut into stored blocks.
    w.begin("IDAT");
    w.byte(0x78);  // deflate with a 32 KiB window
    w.byte(0x01);  // no preset dictionary, the lowest level; 0x7801 is a multiple of 31
    const std::size_t stored = row_bytes(width, bit_count);
    const std::size_t stride = bmp::stride(width, bit_count);
    const std::size_t raw = (1 + stored) * static_cast<std::size_t>(height);
    Adler32 adler;
    std::size_t block_left = 0;
    std::size_t raw_left = raw;
    // Opens a stored block wherever the last one is full.
    const auto room = [&] {
        if (block_left == 0) {
            block_left = raw_left < stored_block ? raw_left : stored_block;
            raw_left -= block_left;
            w.byte(raw_left == 0 ? 1 : 0);  // BFINAL on the last, BTYPE 00 (stored)
            const auto length = static_cast<std::uint16_t>(block_left);
            const auto complement = static_cast<std::uint16_t>(~length);
            w.byte(static_cast<unsigned char>(length));
            w.byte(static_cast<unsigned char>(length >> 8));
            w.byte(static_cast<unsigned char>(complement));
            w.byte(static_cast<unsigned char>(complement >> 8));
        }
    };
    const auto put = [&](std::span<const unsigned char> data) {
        while (!data.empty()) {
            room();
            const std::size_t n = data.size() < block_left ? data.size() : block_left;
            w.bytes(data.first(n));
            adler.update(data.first(n));
            block_left -= n;
            data = data.subspan(n);
        }
    };
    constexpr std::array<unsigned char, 1> no_filter{0};
    for (int y = height - 1; y >= 0; --y) {
        put(no_filter);
        put(bmp.subspan(off_bits + stride * static_cast<std::size_t>(y), stored));
    }
    w.be32(adler.value());
    w.end();

    w.begin("IEND");
    w.end();
    return w.at;
}

}  // namespace png
