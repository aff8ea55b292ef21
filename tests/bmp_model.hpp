// The tests' own reading of a BMP file, written apart from the programs' code: the
// colour indices and the colour table a file really holds.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tests/support.hpp"

namespace test {

// What an uncompressed palette BMP holds, read by the format's own rules.
struct Picture {
    int width = 0;
    int height = 0;  // rows, bottom-up files only
    int bit_count = 0;
    std::vector<Colour> colour_table;  // 16 entries from biSize on, zero past bfOffBits
    std::vector<unsigned> indices;     // row y from the top, then column x

    unsigned at(int x, int y) const { return indices.at(static_cast<std::size_t>(y * width + x)); }
};

// Reads a bottom-up palette BMP of 1, 4 or 8 bits; nullopt when it is not one.
std::optional<Picture> read_picture(const Bytes& file);

}  // namespace test
