/*
 * Turns the bytes of a BMP into a Picture: header fields are checked first, then the colour table
 * is copied, then each pixel is unpacked into an index of its own.
 */
#include "tests/bmp_model.hpp"

namespace test {

std::optional<Picture> read_picture(const Bytes& file)
{
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') {
        return std::nullopt;
    }
    Picture p;
    const std::uint32_t off_bits = le(file, 10, 4);
    const std::uint32_t info_size = le(file, 14, 4);
    p.width = static_cast<std::int32_t>(le(file, 18, 4));
    p.height = static_cast<std::int32_t>(le(file, 22, 4));
    p.bit_count = static_cast<int>(le(file, 28, 2));
    // A negative height, the mark of a top-down file, is refused along with zero, so the sizes and
    // row offsets below stay positive.
    if (info_size < 40 || p.width <= 0 || p.height <= 0 || le(file, 30, 4) != 0 ||
        (p.bit_count != 1 && p.bit_count != 4 && p.bit_count != 8)) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < 16; ++i) {
        const std::size_t at = 14 + info_size + 4 * i;
        // An entry must end by off_bits, or pixel data would pass for colours: with info_size 40
        // and off_bits 62, entries 0 and 1 are read and the other 14 are zero.
        if (at + 4 <= off_bits) {
            p.colour_table.push_back({file.at(at), file.at(at + 1), file.at(at + 2), file.at(at + 3)});
        } else {
            p.colour_table.push_back({0, 0, 0, 0});
        }
    }
    const std::size_t row_bytes = stride(p.width, p.bit_count);
    const auto bits = static_cast<unsigned>(p.bit_count);
    p.indices.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    for (int y = 0; y < p.height; ++y) {
        // The bottom row is stored first: at height 3, y 0 is stored row 2.
        const std::size_t row = off_bits + row_bytes * static_cast<std::size_t>(p.height - 1 - y);
        for (int x = 0; x < p.width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * bits;
            const unsigned byte = file.at(row + bit / 8);
            // The leftmost pixel sits in the high bits: at 4 bits, x 0 shifts by 4 and x 1 by 0.
            const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
            p.indices[static_cast<std::size_t>(y * p.width + x)] = byte >> shift & ((1U << bits) - 1);
        }
    }
    return p;
}

}  // namespace test
