/*
 * Turns one inflated PNG row into 8-bit RGBA in two steps: unfilter() adds back, in place, the
 * prediction that the filter byte names, then convert() reads the samples out of the result.
 * Nothing is kept between calls, so the caller holds the row above and must pass it already
 * unfiltered. Both work from the left edge over a given count and leave the rest of the row alone.
 * A false return means data the format does not allow; convert() has written its pixels by then.
 */
#include "png/png_pixels.hpp"

#include <cstdlib>
#include <cstring>

#include "png/png.hpp"

namespace png::pixels {

namespace {

// Picks whichever neighbour is nearest to left + up - up_left; ties go to left, then up, and the
// order of the tests must stay so or rows decode wrongly. With left 10, up 20 and up_left 12 the
// estimate is 18, the distances are 8, 2 and 6, and up is returned.
unsigned char paeth(unsigned left, unsigned up, unsigned up_left)
{
    // Signed, as the estimate runs from -255 to 510.
    const int p = static_cast<int>(left + up) - static_cast<int>(up_left);
    const int pa = std::abs(p - static_cast<int>(left));
    const int pb = std::abs(p - static_cast<int>(up));
    const int pc = std::abs(p - static_cast<int>(up_left));
    if (pa <= pb && pa <= pc) {
        return static_cast<unsigned char>(left);
    }
    return static_cast<unsigned char>(pb <= pc ? up : up_left);
}

std::uint16_t be16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// Samples below 8 bits, spread over 0 to 255 as each depth's largest value is 255.
constexpr std::array<unsigned, 9> spread{0, 255, 85, 0, 17, 0, 0, 0, 1};

void put(unsigned char* px, unsigned r, unsigned g, unsigned b, unsigned a)
{
    px[0] = static_cast<unsigned char>(r);
    px[1] = static_cast<unsigned char>(g);
    px[2] = static_cast<unsigned char>(b);
    px[3] = static_cast<unsigned char>(a);
}

}  // namespace

bool unfilter(unsigned char filter, unsigned char* row, const unsigned char* above, std::size_t count, std::size_t step)
{
    // The first pixel has no left neighbour, which counts as 0. A count shorter than a pixel is
    // clipped here, and the loops that start at `step` then do nothing.
    const std::size_t first = step < count ? step : count;
    switch (filter) {
    case 0: return true;
    case 1:
        // Going left to right matters: row[i - step] must already be undone. The first `step`
        // bytes stay as they are, their left being 0.
        for (std::size_t i = step; i < count; ++i) {
            row[i] = static_cast<unsigned char>(row[i] + row[i - step]);
        }
        return true;
    case 2:
        for (std::size_t i = 0; i < count; ++i) {
            row[i] = static_cast<unsigned char>(row[i] + above[i]);
        }
        return true;
    case 3:
        for (std::size_t i = 0; i < first; ++i) {
            row[i] = static_cast<unsigned char>(row[i] + (above[i] >> 1));
        }
        // The sum is taken in unsigned, not in a byte, so its ninth bit survives the halving: 200
        // and 100 average to 150.
        for (std::size_t i = step; i < count; ++i) {
            row[i] = static_cast<unsigned char>(row[i] + ((unsigned{row[i - step]} + above[i]) >> 1));
        }
        return true;
    case 4:
        for (std::size_t i = 0; i < first; ++i) {
            row[i] = static_cast<unsigned char>(row[i] + above[i]);  // Paeth of 0, up, 0 is up
        }
        for (std::size_t i = step; i < count; ++i) {
            row[i] = static_cast<unsigned char>(row[i] + paeth(row[i - step], above[i], above[i - step]));
        }
        return true;
    default: return false;
    }
}

bool convert(const Colours& c, const unsigned char* row, std::size_t count, unsigned char* rgba, unsigned char* indices)
{
    const int depth = c.bit_depth;
    switch (c.colour_type) {
    case colour_type::grey:
        if (depth == 16) {
            for (std::size_t i = 0; i < count; ++i) {
                // The key is compared with the full 16 bits, before rounding, since many 16-bit
                // values round to the same byte.
                const std::uint16_t v = be16(row + 2 * i);
                const unsigned g = round16(v);
                put(rgba + 4 * i, g, g, g, c.keyed && v == c.key[0] ? 0 : 255);
            }
        } else {
            const auto d = static_cast<unsigned>(depth);
            const unsigned mask = (1U << d) - 1;
            const unsigned scale = spread[d];
            for (std::size_t i = 0; i < count; ++i) {
                // Samples are packed from the high bit down. At depth 2, pixel 5 starts at bit 10:
                // byte 1, shifted right by 8 - 2 - 2 = 4. At depth 8 the shift is 0 and the mask
                // 255.
                const std::size_t bit = i * d;
                const unsigned v = (unsigned{row[bit / 8]} >> (8 - d - bit % 8)) & mask;
                const unsigned g = v * scale;
                put(rgba + 4 * i, g, g, g, c.keyed && v == c.key[0] ? 0 : 255);
            }
        }
        return true;
    case colour_type::rgb:
        if (depth == 16) {
            for (std::size_t i = 0; i < count; ++i) {
                const unsigned char* s = row + 6 * i;
                const std::uint16_t r = be16(s);
                const std::uint16_t g = be16(s + 2);
                const std::uint16_t b = be16(s + 4);
                const bool clear = c.keyed && r == c.key[0] && g == c.key[1] && b == c.key[2];
                put(rgba + 4 * i, round16(r), round16(g), round16(b), clear ? 0 : 255);
            }
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                const unsigned char* s = row + 3 * i;
                const bool clear = c.keyed && s[0] == c.key[0] && s[1] == c.key[1] && s[2] == c.key[2];
                put(rgba + 4 * i, s[0], s[1], s[2], clear ? 0 : 255);
            }
        }
        return true;
    case colour_type::palette: {
        const auto d = static_cast<unsigned>(depth);
        const unsigned mask = (1U << d) - 1;
        unsigned seen = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t bit = i * d;
            const unsigned index = d == 8 ? row[i] : (unsigned{row[bit / 8]} >> (8 - d - bit % 8)) & mask;
            // Only the highest index is kept and judged after the loop. Until then the lookup
            // stays in bounds because the palette has 256 entries, however few are in use.
            seen = index > seen ? index : seen;
            std::memcpy(rgba + 4 * i, c.palette + 4 * std::size_t{index}, 4);
            if (indices != nullptr) {
                indices[i] = static_cast<unsigned char>(index);
            }
        }
        // Without the test for 0, an empty run would fail against an empty palette.
        return count == 0 || seen < c.palette_entries;
    }
    case colour_type::grey_alpha:
        if (depth == 16) {
            for (std::size_t i = 0; i < count; ++i) {
                const unsigned g = round16(be16(row + 4 * i));
                put(rgba + 4 * i, g, g, g, round16(be16(row + 4 * i + 2)));
            }
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                put(rgba + 4 * i, row[2 * i], row[2 * i], row[2 * i], row[2 * i + 1]);
            }
        }
        return true;
    default:  // colour_type::rgba
        if (depth == 16) {
            for (std::size_t i = 0; i < 4 * count; ++i) {
                rgba[i] = round16(be16(row + 2 * i));
            }
        } else if (count > 0) {
            std::memcpy(rgba, row, 4 * count);
        }
        return true;
    }
}

}  // namespace png::pixels
