// Writing a palette picture as a PNG, drawn straight into the file's bytes.  The rows
// are stored uncompressed (zlib's stored blocks): the pictures are small, and the file
// is made in a buffer of a size known before the run, with nothing allocated.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "png/crc32.hpp"

namespace png {

// The bytes of one row: whole pixels, the leftmost in the most significant bits.
constexpr std::size_t row_bytes(int width, int bit_count)
{
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bit_count) + 7) / 8;
}

// What IDAT holds: zlib's 2-byte header, stored blocks of at most 65535 bytes
// each behind 5 bytes of their own, and the 4-byte Adler-32.
inline constexpr std::size_t stored_block = 65535;
inline constexpr std::size_t stored_block_header = 5;
constexpr std::size_t stored_blocks(std::size_t raw)
{
    return raw == 0 ? 1 : (raw + stored_block - 1) / stored_block;
}
constexpr std::size_t zlib_size(std::size_t raw)
{
    return 2 + stored_block_header * stored_blocks(raw) + raw + 4;
}

// The whole file: signature, IHDR, PLTE, IDAT, IEND, each chunk with 12 bytes
// of length, type and CRC around its data.
constexpr std::size_t palette_file_size(int width, int height, int bit_count, int colours)
{
    const std::size_t raw = (1 + row_bytes(width, bit_count)) * static_cast<std::size_t>(height);
    return 8 + (12 + 13) + (12 + 3 * static_cast<std::size_t>(colours)) + (12 + zlib_size(raw)) + 12;
}

// A palette picture (1, 2, 4 or 8 bits) drawn into its PNG file in `out`, which holds
// palette_file_size of it.  Its colours are set by colour(); then each row, top row
// first, is filled where row() points and handed back by row_done(), which
// checksums it while it is fresh; finish() closes the file and gives its size.  The
// few rows that a stored block's header cuts are filled in a row of their own and
// copied around the header.
class PaletteFile {
public:
    // Rows longer than this are not drawn here.
    static constexpr std::size_t longest_row = 1024;

    PaletteFile(std::span<unsigned char> out, int width, int height, int bit_count, int colours);

    void colour(int index, unsigned char red, unsigned char green, unsigned char blue);
    unsigned char* row(int y);
    void row_done(int y);
    std::size_t finish();

private:
    // Where the byte at `raw` of the stored rows (filter bytes and pixels) is in the file.
    [[nodiscard]] std::size_t at(std::size_t raw) const
    {
        return blocks_start + stored_block_header * (raw / stored_block + 1) + raw;
    }
    // The row's raw bytes from `raw` on, `count` of them, as the spans of the file between block headers.
    template <typename F>
    void each_piece(std::size_t raw, std::size_t count, F f);

    std::span<unsigned char> out;
    int height;
    int colours;
    std::size_t stored;        // pixel bytes of a row
    std::size_t palette;       // where PLTE's data starts
    std::size_t blocks_start;  // where the first stored block's header is
    std::size_t raw_size;      // filter bytes and pixels of all rows
    std::size_t checked;       // the end of what the IDAT's CRC covers so far
    std::uint32_t crc = crc_start;
    Adler32 adler;
    int next_row = 0;
    bool cut = false;  // whether the row being drawn is in `cut_row`
    std::array<unsigned char, longest_row> cut_row{};
};

}  // namespace png
