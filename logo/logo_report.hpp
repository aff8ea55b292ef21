// What bmp2lgo finds out about a picture's colours and size, and the lines of
// standard error it tells from them: the first colours from the top-left pixel, the
// 17th among them and the fix for it, a wrong size, transparency laid on white.
// Reading the rows and packing them is logo_picture.cpp's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "logo/bmp2lgo_buffers.hpp"

namespace logo {

// Whether the picture being read is a PNG, whose fix then writes a PNG; set by the reader.
extern bool picture_is_png;

// A colour where it first appears, from the top-left pixel row by row.
struct FirstPixel {
    std::uint32_t colour;
    std::size_t x;
    int y;
};

// The first 17 colours of a part of the picture, in the order they first appear in it
// from its top-left pixel: of rows read bottom row first, each new row comes before
// the part, and the first 17 of the whole are found among the first 17 of each.
struct FirstColours {
    std::array<FirstPixel, palette_entries + 1> first{};
    unsigned count = 0;
    bool has(std::uint32_t colour, unsigned up_to) const
    {
        for (unsigned i = 0; i < up_to; ++i) {
            if (first[i].colour == colour) {
                return true;
            }
        }
        return false;
    }
    void add(const FirstPixel& p)
    {
        if (count < first.size() && !has(p.colour, count)) {
            first[count++] = p;
        }
    }
};

// The part `upper` above the part `lower`, as one.
FirstColours joined(const FirstColours& upper, const FirstColours& lower);

// The first colours of colour_row, picture row y.
FirstColours first_of_row(int y);

// The colours of a true-colour picture, in the order they were first read.
struct Colours {
    std::array<std::uint32_t, palette_entries> seen{};
    unsigned count = 0;
};

// The first colours of the rows numbered in colour_numbers, `from` up to `to` (not
// included), in picture order.
FirstColours first_of_numbered(const Colours& colours, int from, int to);

// The line for a row that holds an index above 15: its leftmost such pixel, in
// picture row `row`, and the way to fewer colours.
void tell_too_many_colours(int row);

// The line for a picture of more than 16 colours: the first pixel from the top-left
// whose colour is none of the 16 before it.
void tell_seventeenth_colour(const FirstPixel& p);

// The line for a picture not of the logo's size.
void tell_size(std::int32_t width, std::int32_t height);

// The note on `pixels` transparent or partly so, when there are any.
void tell_transparent(std::uint64_t pixels);

}  // namespace logo
