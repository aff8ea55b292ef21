// Feeds any bytes to the PNG reader, as they are and again with every chunk's CRC
// made to match, so that mutations reach the inflating and the row filters past the
// checksums.  Each is read twice: every column of every row (as a program that looks
// at the whole of a small picture does), and the left 512 of the bottom 544 (as
// bmp2icn does); AddressSanitizer catches any access outside the buffers, and the
// two readings must agree on the file's soundness and on the pixels they share.
#include <cstdint>
#include <span>
#include <vector>

#include "png/crc32.hpp"
#include "png/png_read.hpp"

namespace {

png::Reader reader;
std::vector<unsigned char> whole;

// The pixels of the used corner, or the fault.
png::Fault read(std::span<const unsigned char> file, std::uint32_t columns, std::uint32_t rows,
                std::vector<unsigned char>& rgba, png::Header& header)
{
    png::MemoryFile memory{file};
    rgba.clear();
    if (const png::Fault f = reader.begin(memory.source(), header); f != png::Fault::none) {
        return f;
    }
    if (std::size_t{header.width} * header.height > png::max_corner_pixels && columns > 512) {
        columns = 512;
        rows = 544;
    }
    if (const png::Fault f = reader.use_columns(columns, rows); f != png::Fault::none) {
        return f;
    }
    const std::uint32_t used_columns = columns < header.width ? columns : header.width;
    const std::uint32_t first = rows < header.height ? header.height - rows : 0;
    std::vector<unsigned char> row(4 * std::size_t{used_columns});
    for (std::uint32_t y = 0; y < header.height; ++y) {
        const png::Fault f = y < first ? reader.skip_row() : reader.next_row(row);
        if (f != png::Fault::none) {
            return f;
        }
        if (y >= first) {
            rgba.insert(rgba.end(), row.begin(), row.end());
        }
    }
    return reader.finish();
}

void decode(std::span<const unsigned char> file)
{
    png::Header header;
    std::vector<unsigned char> corner;
    const png::Fault all = read(file, 0xFFFFFFFFU, 0xFFFFFFFFU, whole, header);
    const png::Fault some = read(file, 512, 544, corner, header);
    // Only the index past the palette may be met in one reading and not the other:
    // the corner converts fewer pixels.
    if (all != some && all != png::Fault::index_past_palette) {
        __builtin_trap();
    }
    if (all == png::Fault::none && some == png::Fault::none && header.width <= 512 && header.height <= 544 &&
        whole != corner) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    decode({data, size});
    std::vector<unsigned char> fixed(data, data + size);
    for (std::size_t at = 8; at + 12 <= fixed.size();) {
        const std::size_t length = png::be32(fixed.data() + at);
        if (length > fixed.size() - at - 12) {
            break;
        }
        const std::uint32_t crc = png::crc_end(png::crc_update(png::crc_start, {fixed.data() + at + 4, length + 4}));
        png::put_be32(fixed.data() + at + 8 + length, crc);
        at += 12 + length;
    }
    decode(fixed);
    return 0;
}
