// A PNG row's bytes into pixels: the filters undone and the samples made 8-bit RGBA,
// for the first columns of a row only.  Written here rather than taken from a
// library, because no PNG library undoes the filters of only some columns or
// converts only some pixels, and a sheet uses 512 columns of up to 2048.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace png::pixels {

// Undoes filter `filter` (0 to 4) over the first `count` bytes of `row`, given the
// row above after its own undoing (zeros above the first row of a pass) and the
// bytes a pixel, at least 1.  Every filter looks only left and up, so the first
// bytes of a row need nothing past them.  False for a filter the format lacks.
bool unfilter(unsigned char filter, unsigned char* row, const unsigned char* above, std::size_t count,
              std::size_t step);

// What a row's samples mean.
struct Colours {
    int colour_type = 0;
    int bit_depth = 0;
    const unsigned char* palette = nullptr;  // 256 entries of red, green, blue, alpha
    unsigned palette_entries = 0;
    bool keyed = false;                  // grey or RGB tRNS
    std::array<std::uint16_t, 3> key{};  // its samples, masked to the depth
};

// The first `count` pixels of the unfiltered row as 4 bytes each into `rgba`, and, of
// a palette picture, their indices into `indices` when it is not null.  False at an
// index past the palette.
bool convert(const Colours& colours, const unsigned char* row, std::size_t count, unsigned char* rgba,
             unsigned char* indices);

// 16-bit samples to 8 bits, rounded.
constexpr unsigned char round16(std::uint32_t v)
{
    return static_cast<unsigned char>((v * 255 + 32767) / 65535);
}

}  // namespace png::pixels
