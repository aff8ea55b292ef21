// The facts an icon sheet's reading gathers for the lines of standard error
// (sheet_report.hpp tells them): what brightness decided, where a colour-table sheet's
// index and brightness disagree, which colour is common, what transparency hid, and
// the ink outside the part the files take.  The reader (icon_sheet.cpp) hands each
// row over as it goes, in whatever order its file stores them; pixels are counted
// from the picture's top-left corner.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "bmp/bmp_rows.hpp"
#include "bmp/colour.hpp"

namespace icon {

// The first pixel of a kind from the top-left: rows arrive bottom row first or top row
// first, and the one kept is the one nearest the top, then the leftmost.
struct FirstPixel {
    int y = -1;  // none
    std::size_t x = 0;
    std::uint32_t colour = 0;  // 0xRRGGBB
    unsigned index = 0;        // of a colour table
    bool found() const { return y >= 0; }
    // Keeps the pixel when it comes before the one kept.
    bool keep(int row, std::size_t column, std::uint32_t c, unsigned i = 0);
};

// How often colours were met, counted over a sample of the pixels (one of every 32
// columns): a fixed table, open addressed, that drops colours once it is full.  The
// most common colour of a sheet's paper is met far more often than any other, so the
// bound does not hide it.
class CommonColours {
public:
    void take(std::span<const std::uint32_t> colours);
    // The colour met most often, and how often; count 0 when none was met.
    struct Most {
        std::uint32_t colour = 0;
        std::uint32_t count = 0;
    };
    Most most() const { return most_; }
    std::uint32_t samples() const { return samples_; }

private:
    static constexpr std::size_t room = 1024;
    std::array<std::uint32_t, room> colour_{};
    std::array<std::uint32_t, room> count_{};
    std::uint32_t samples_ = 0;
    Most most_;  // kept as the counts grow; of colours met equally often, the first to get there
};

// Paper white or a light grey: nearly no colour, and light.
constexpr bool light_paper(std::uint32_t c)
{
    return bmp::colourfulness(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF) <= 16 && bmp::luma(c) >= 192000;
}

struct SheetFacts {
    std::int32_t width = 0;
    std::int32_t height = 0;

    // How the pixels were read: by colour index (index 0 the ink), or by brightness
    // (true colour, --threshold, --invert) against the line.
    bool png = false;  // else a BMP
    bool true_colour = false;
    bool by_brightness = false;
    bool threshold_given = false;
    bool inverted = false;
    unsigned threshold = bmp::default_threshold;

    // The colour table, as far as the header area holds it.
    std::array<std::array<unsigned char, 3>, 256> colours{};  // red, green, blue
    std::size_t colour_count = 0;

    // Colour indices read by index: the indices whose brightness (luma below 128 000)
    // says otherwise than their index (1), and the pixels of them.  Counted only when
    // some index the bit count holds disagrees.
    std::array<unsigned char, 256> disagrees{};
    bool compared = false;
    std::array<std::array<std::uint32_t, 256>, 4> lanes{};  // pixels of each index, in four lanes
    std::uint64_t disagreeing = 0;
    FirstPixel first_disagreeing;

    // What brightness decided: grey pixels, those of them that became ink, strongly
    // coloured ones that became paper (the highest luma among them), pixels whose own
    // colour is ink but which transparency laid on white.
    std::uint64_t greys = 0;
    std::uint64_t grey_inks = 0;
    FirstPixel first_grey;
    std::uint64_t coloured = 0;
    std::uint32_t coloured_luma = 0;
    FirstPixel first_coloured;
    std::uint64_t hidden = 0;
    FirstPixel first_hidden;
    std::uint64_t transparent = 0;
    std::uint64_t transparent_above = 0;  // of the rows above the part used, read whole
    bool alpha_unused = false;
    CommonColours common;

    // Ink outside the bottom 544 rows and the left 512 columns, where the picture is
    // small enough to be read whole.
    bool outside_examined = false;
    std::uint64_t outside_inks = 0;
    FirstPixel first_outside;
};

extern SheetFacts facts;

// The colour table's `entries` entries (blue, green, red, reserved), of a sheet of
// `bit_count` bits read by index: which indices disagree with their brightness.
void keep_colour_table(const unsigned char* table, std::size_t entries, unsigned bit_count);

// The colour of an index, as the table gives it; an entry it does not hold is black.
std::uint32_t colour_of_index(std::size_t index);

// A row of colour indices read by index, picture row y: the pixels whose brightness
// disagrees, counted by sum_disagreeing once the rows are read.
void count_disagreeing(std::span<const unsigned char> indices, int y);
void sum_disagreeing();

// What brightness decided in one row, picture row y, and what its transparency hid.
void take_row_ink(const bmp::RowInk& told, int y);
void take_hidden(const bmp::RowHidden& hidden, int y);

// A row of a PNG, 8-bit red, green, blue and alpha, picture row y: its pixels whose
// own colour is ink but whose alpha laid them on white, by the sheet's line.
void take_rgba_hidden(std::span<const unsigned char> rgba, int y);

// One colour of every 32 of a row of colours laid on white, for the common colours.
void sample_colours(std::span<const std::uint32_t> colours);

// Ink (0) bytes of a row outside the part the files take: `inks` from column `from` on,
// inks[0] being column `offset` of picture row y.
void take_outside(std::span<const unsigned char> inks, std::size_t from, int y, std::size_t offset = 0);

// Whether the sheet's paper is light: its most common colour is light_paper and covers
// more than a third of it (the background of a sheet of icons, not one colour of many);
// and whether it may be, while no colour was met yet.
bool light_paper_met();
bool paper_may_be_light();

// The rows before the first transparent pixel of a true-colour BMP turned out to be
// white paper: what brightness decided in them is forgotten.
void forget_rows_before_transparency();

}  // namespace icon
