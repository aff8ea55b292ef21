// Where the walk over a PNG's chunks found what the decoding needs.
#pragma once

#include <cstddef>
#include <span>

#include "png/png.hpp"

namespace png {

// Offsets into the file; 0 where there is none.
struct ChunkPlaces {
    std::size_t palette = 0;            // PLTE's data, colour type 3
    std::size_t transparency_type = 0;  // tRNS's type
    std::size_t transparency = 0;       // and its data
    std::size_t transparency_length = 0;
    std::size_t image_data_bytes = 0;  // IDAT's data, all chunks together
};

Fault walk_chunks(std::span<const unsigned char> file, Header& header, ChunkPlaces& places);

}  // namespace png
