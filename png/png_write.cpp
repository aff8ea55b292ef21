#include "png/png_write.hpp"

#include <cassert>
#include <cstring>

#include "png/png.hpp"

namespace png {

namespace {

// Writes a chunk's length and type at `at`; its data follows.
void put_chunk_start(unsigned char* at, std::size_t length, const char (&type)[5])
{
    put_be32(at, static_cast<std::uint32_t>(length));
    std::memcpy(at + 4, type, 4);
}

// The CRC of the chunk whose length is at `start`, over its type and data, put after them.
std::size_t put_chunk_crc(std::span<unsigned char> out, std::size_t start, std::size_t length)
{
    const std::size_t end = start + 8 + length;
    put_be32(out.data() + end, crc_end(crc_update(crc_start, out.subspan(start + 4, length + 4))));
    return end + 4;
}

constexpr std::size_t ihdr_start = 8;
constexpr std::size_t ihdr_length = 13;
constexpr std::size_t plte_start = ihdr_start + 12 + ihdr_length;

// Bytes of rows checksummed in one call.
constexpr std::size_t crc_batch = 16384;

}  // namespace

PaletteFile::PaletteFile(std::span<unsigned char> out_, int width, int height_, int bit_count, int colours_)
    : out(out_),
      height(height_),
      colours(colours_),
      stored(row_bytes(width, bit_count)),
      palette(plte_start + 8),
      blocks_start(0),
      raw_size((1 + stored) * static_cast<std::size_t>(height_)),
      checked(0)
{
    assert(palette_file_size(width, height, bit_count, colours) <= out.size() && stored <= longest_row &&
           (bit_count == 1 || bit_count == 2 || bit_count == 4 || bit_count == 8));
    unsigned char* const o = out.data();
    std::memcpy(o, signature.data(), signature.size());

    put_chunk_start(o + ihdr_start, ihdr_length, "IHDR");
    unsigned char* const ihdr = o + ihdr_start + 8;
    put_be32(ihdr, static_cast<std::uint32_t>(width));
    put_be32(ihdr + 4, static_cast<std::uint32_t>(height));
    ihdr[8] = static_cast<unsigned char>(bit_count);
    ihdr[9] = colour_type::palette;
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // the five row filters (each row here says "none")
    ihdr[12] = 0;  // not interlaced
    put_chunk_crc(out, ihdr_start, ihdr_length);

    // The colours, black until set; PLTE's CRC is put by finish().
    const std::size_t palette_length = 3 * static_cast<std::size_t>(colours);
    put_chunk_start(o + plte_start, palette_length, "PLTE");
    std::memset(o + palette, 0, palette_length);

    // The rows top row first, each after its filter byte, cut into stored blocks
    // whose headers are known before a pixel is drawn.
    const std::size_t idat_start = palette + palette_length + 4;
    put_chunk_start(o + idat_start, zlib_size(raw_size), "IDAT");
    checked = idat_start + 4;
    o[idat_start + 8] = 0x78;  // deflate with a 32 KiB window
    o[idat_start + 9] = 0x01;  // no preset dictionary, the lowest level; 0x7801 is a multiple of 31
    blocks_start = idat_start + 10;
    const std::size_t blocks = stored_blocks(raw_size);
    for (std::size_t k = 0; k < blocks; ++k) {
        unsigned char* const header = o + blocks_start + k * (stored_block_header + stored_block);
        const std::size_t left = raw_size - k * stored_block;
        const auto length = static_cast<std::uint16_t>(left < stored_block ? left : stored_block);
        const auto complement = static_cast<std::uint16_t>(~length);
        header[0] = k + 1 == blocks ? 1 : 0;  // BFINAL on the last, BTYPE 00 (stored)
        header[1] = static_cast<unsigned char>(length);
        header[2] = static_cast<unsigned char>(length >> 8);
        header[3] = static_cast<unsigned char>(complement);
        header[4] = static_cast<unsigned char>(complement >> 8);
    }
}

void PaletteFile::colour(int index, unsigned char red, unsigned char green, unsigned char blue)
{
    assert(index >= 0 && index < colours);
    unsigned char* const entry = out.data() + palette + 3 * static_cast<std::size_t>(index);
    entry[0] = red;
    entry[1] = green;
    entry[2] = blue;
}

template <typename F>
void PaletteFile::each_piece(std::size_t raw, std::size_t count, F f)
{
    while (count > 0) {
        const std::size_t to_header = stored_block - raw % stored_block;
        const std::size_t n = count < to_header ? count : to_header;
        f(out.subspan(at(raw), n));
        raw += n;
        count -= n;
    }
}

unsigned char* PaletteFile::row(int y)
{
    assert(y == next_row && y < height);
    const std::size_t raw = (1 + stored) * static_cast<std::size_t>(y);
    out[at(raw)] = 0;  // filter type None
    const std::size_t first = raw + 1;
    cut = first / stored_block != (first + stored - 1) / stored_block;
    return cut ? cut_row.data() : out.data() + at(first);
}

void PaletteFile::row_done(int y)
{
    assert(y == next_row);
    const std::size_t raw = (1 + stored) * static_cast<std::size_t>(y);
    if (cut) {
        std::size_t taken = 0;
        each_piece(raw + 1, stored, [&](std::span<unsigned char> piece) {
            std::memcpy(piece.data(), cut_row.data() + taken, piece.size());
            taken += piece.size();
        });
    }
    each_piece(raw, 1 + stored, [&](std::span<const unsigned char> piece) { adler.update(piece); });
    // The CRC a few rows at a time, while they are still in the cache.
    const std::size_t end = at(raw + stored) + 1;
    if (end - checked >= crc_batch) {
        crc = crc_update(crc, out.subspan(checked, end - checked));
        checked = end;
    }
    ++next_row;
}

std::size_t PaletteFile::finish()
{
    assert(next_row == height);
    const std::size_t palette_length = 3 * static_cast<std::size_t>(colours);
    put_chunk_crc(out, plte_start, palette_length);

    const std::size_t adler_at = at(raw_size - 1) + 1;
    put_be32(out.data() + adler_at, adler.value());
    crc = crc_update(crc, out.subspan(checked, adler_at + 4 - checked));
    put_be32(out.data() + adler_at + 4, crc_end(crc));

    const std::size_t iend_start = adler_at + 8;
    put_chunk_start(out.data() + iend_start, 0, "IEND");
    return put_chunk_crc(out, iend_start, 0);
}

}  // namespace png
