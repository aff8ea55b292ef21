// Colours of pixels as the converters judge them: laid on white paper where they are
// transparent, then read by brightness.  For any decoder that gives 8-bit channels.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace bmp {

// One channel c of a pixel of alpha a (both of 8 bits) laid on white paper.
constexpr unsigned channel_on_white(unsigned c, unsigned a)
{
    return (c * a + 255 * (255 - a) + 127) / 255;
}

// A colour 0xRRGGBB of alpha a laid on white paper.
constexpr std::uint32_t on_white(std::uint32_t rgb, unsigned a)
{
    return channel_on_white(rgb >> 16 & 0xFF, a) << 16 | channel_on_white(rgb >> 8 & 0xFF, a) << 8 |
           channel_on_white(rgb & 0xFF, a);
}

// Luma times 1000: 299 R + 587 G + 114 B, from 0 (black) to 255000 (white).
constexpr std::uint32_t luma(unsigned red, unsigned green, unsigned blue)
{
    return 299 * red + 587 * green + 114 * blue;
}

constexpr std::uint32_t luma(std::uint32_t rgb)
{
    return luma(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
}

constexpr std::uint32_t white_luma = luma(255, 255, 255);

// A pixel is ink when its luma is below the ink limit: N * 1000 for a threshold N of
// 1 to 255; by default mid-grey, 128.
inline constexpr unsigned default_threshold = 128;
inline constexpr unsigned min_threshold = 1;
inline constexpr unsigned max_threshold = 255;
constexpr std::uint32_t ink_limit(unsigned threshold)
{
    return threshold * 1000;
}

// Whether a pixel of this luma is ink: below the limit, or, read inverted (a light
// drawing on dark paper), at or above it.  Every reader of a sheet by brightness
// decides here.
constexpr bool is_ink(std::uint32_t pixel_luma, std::uint32_t limit, bool inverted)
{
    return (pixel_luma < limit) != inverted;
}

// A strongly coloured pixel: its largest channel at least this much above its smallest.
inline constexpr unsigned strong_colour = 96;
constexpr unsigned colourfulness(unsigned red, unsigned green, unsigned blue)
{
    return std::max(std::max(red, green), blue) - std::min(std::min(red, green), blue);
}

// Neither pure black nor pure white: a pixel that brightness alone decides.
constexpr bool is_grey(std::uint32_t pixel_luma)
{
    return pixel_luma - 1 < white_luma - 1;
}

// What brightness decided in one row: how many grey pixels (is_grey) it held, how
// many of them became ink, and the leftmost of them; how many strongly coloured
// pixels became paper, the leftmost of them and the highest luma among them.
struct RowInk {
    std::uint32_t greys = 0;
    std::uint32_t grey_inks = 0;
    std::size_t first_grey = 0;  // its column, when greys > 0
    std::uint32_t first_colour = 0;
    std::uint32_t coloured = 0;
    std::size_t first_coloured = 0;  // its column, when coloured > 0
    std::uint32_t coloured_colour = 0;
    std::uint32_t coloured_luma = 0;  // the highest
};

// Takes one pixel of a row into `told`: its column, channels, luma and whether it
// became ink.
inline void tell_pixel(RowInk& told, std::size_t x, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t l,
                       bool ink)
{
    const bool grey = is_grey(l);
    const bool coloured = grey & !ink & (colourfulness(r, g, b) >= strong_colour);
    if (grey & (told.greys == 0)) {
        told.first_grey = x;
        told.first_colour = r << 16 | g << 8 | b;
    }
    if (coloured & (told.coloured == 0)) {
        told.first_coloured = x;
        told.coloured_colour = r << 16 | g << 8 | b;
    }
    told.greys += grey ? 1 : 0;
    told.grey_inks += (grey & ink) ? 1 : 0;
    told.coloured += coloured ? 1 : 0;
    const std::uint32_t coloured_luma = coloured ? l : 0;
    told.coloured_luma = told.coloured_luma > coloured_luma ? told.coloured_luma : coloured_luma;
}

// The row of colours (0xRRGGBB) as ink: 0 a byte where is_ink, 1 elsewhere, the icon
// sheet's bytes.
inline RowInk ink_row(std::span<const std::uint32_t> colours, std::uint32_t limit, bool inverted, unsigned char* inks)
{
    RowInk told;
    for (std::size_t x = 0; x < colours.size(); ++x) {
        const std::uint32_t c = colours[x];
        const std::uint32_t l = luma(c);
        const bool ink = is_ink(l, limit, inverted);
        inks[x] = ink ? 0 : 1;
        tell_pixel(told, x, c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF, l, ink);
    }
    return told;
}

// A row of 8-bit red, green, blue, alpha pixels laid on white paper into colours
// (0xRRGGBB); the count of pixels of alpha below 255.
inline std::size_t rgba_row_on_white(std::span<const unsigned char> rgba, std::span<std::uint32_t> colours)
{
    std::size_t transparent = 0;
    for (std::size_t x = 0; x < colours.size() && 4 * x + 3 < rgba.size(); ++x) {
        const unsigned char* p = rgba.data() + 4 * x;
        const std::uint32_t rgb = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        colours[x] = p[3] == 255 ? rgb : on_white(rgb, p[3]);
        transparent += p[3] != 255 ? 1 : 0;
    }
    return transparent;
}

}  // namespace bmp
