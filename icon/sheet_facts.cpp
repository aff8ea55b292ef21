/*
 * Gathers, row by row, the counts, first positions and colour samples describing a sheet, all in
 * the one global facts, which read_icon_sheet clears before each sheet. For colour indices,
 * keep_colour_table must come before the first count_disagreeing, and sum_disagreeing once after
 * the last row. Positions are compared rather than taken in order of arrival, so bottom-up and
 * top-down sheets give the same first pixel.
 */
#include "icon/sheet_facts.hpp"

#include <algorithm>

namespace icon {

SheetFacts facts;

// Keeps the topmost pixel, then the leftmost; a negative y means none is held yet. Holding row 5,
// column 10, it takes row 5, column 3 but refuses row 6, column 0.
bool FirstPixel::keep(int row, std::size_t column, std::uint32_t c, unsigned i)
{
    if (y >= 0 && (row > y || (row == y && column >= x))) {
        return false;
    }
    y = row;
    x = column;
    colour = c;
    index = i;
    return true;
}

void CommonColours::take(std::span<const std::uint32_t> colours)
{
    for (const std::uint32_t c : colours) {
        ++samples_;
        // A colour's slot, then the next ones, up to 8 in all.
        std::size_t slot = (c * 2654435761U) >> 22 & (room - 1);
        // The mask wraps the slot, which needs room to be a power of two. A colour that finds all
        // 8 slots taken by others goes uncounted but stays in samples_, so shares can only come
        // out too low.
        for (int probe = 0; probe < 8; ++probe, slot = (slot + 1) & (room - 1)) {
            if (count_[slot] == 0) {
                colour_[slot] = c;
            }
            if (colour_[slot] == c) {
                if (++count_[slot] > most_.count) {
                    most_ = {c, count_[slot]};
                }
                break;
            }
        }
    }
}

// The commonest colour must hold over a third of the samples: 101 of 300 pass, 100 do not.
bool light_paper_met()
{
    const CommonColours::Most paper = facts.common.most();
    return light_paper(paper.colour) && std::uint64_t{paper.count} * 3 > facts.common.samples();
}

bool paper_may_be_light()
{
    return facts.common.samples() == 0 || light_paper_met();
}

std::uint32_t colour_of_index(std::size_t index)
{
    // An index past the table reads as black.
    if (index >= facts.colour_count) {
        return 0;
    }
    const auto& c = facts.colours[index];
    return std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2];
}

void keep_colour_table(const unsigned char* table, std::size_t entries, unsigned bit_count)
{
    facts.colour_count = std::min(entries, facts.colours.size());
    for (std::size_t i = 0; i < facts.colour_count; ++i) {
        const unsigned char* entry = table + 4 * i;  // blue, green, red
        facts.colours[i] = {entry[2], entry[1], entry[0]};
    }
    // Needs by_brightness already set; returning here leaves compared false, which turns
    // count_disagreeing off.
    if (facts.by_brightness) {
        return;
    }
    // Index 0 is the ink; brightness says ink below mid-grey.
    const std::uint32_t line = bmp::ink_limit(bmp::default_threshold);
    // Runs over every index the depth allows, not just the table's: with 2 entries at 4 bits,
    // index 5 reads as black without being index 0, so it disagrees.
    for (std::size_t i = 0; i < (std::size_t{1} << bit_count); ++i) {
        const bool dark = bmp::luma(colour_of_index(i)) < line;
        facts.disagrees[i] = (i == 0) != dark ? 1 : 0;
        facts.compared = facts.compared || facts.disagrees[i] != 0;
    }
}

void count_disagreeing(std::span<const unsigned char> indices, int y)
{
    if (!facts.compared) {
        return;
    }
    // Each index counted in four lanes, so that a run of one index does not wait on its
    // own count; added up once the rows are read (sum_disagreeing).
    auto& lanes = facts.lanes;
    const unsigned char* p = indices.data();
    const std::size_t n = indices.size();
    std::size_t x = 0;
    for (; x + 4 <= n; x += 4) {
        ++lanes[0][p[x]];
        ++lanes[1][p[x + 1]];
        ++lanes[2][p[x + 2]];
        ++lanes[3][p[x + 3]];
    }
    for (; x < n; ++x) {
        ++lanes[0][p[x]];
    }
    if (facts.first_disagreeing.found() && facts.first_disagreeing.y < y) {
        return;  // one nearer the top is kept
    }
    for (x = 0; x < n; ++x) {
        if (facts.disagrees[p[x]] != 0) {
            facts.first_disagreeing.keep(y, x, colour_of_index(p[x]), p[x]);
            return;
        }
    }
}

// Adds to the total, so a second call would count twice. The lanes tallied every index; only the
// disagreeing ones are summed.
void sum_disagreeing()
{
    for (std::size_t i = 0; i < facts.disagrees.size(); ++i) {
        if (facts.disagrees[i] != 0) {
            const auto& lanes = facts.lanes;
            facts.disagreeing += std::uint64_t{lanes[0][i]} + lanes[1][i] + lanes[2][i] + lanes[3][i];
        }
    }
}

void take_row_ink(const bmp::RowInk& told, int y)
{
    if (told.greys == 0) {
        return;
    }
    facts.greys += told.greys;
    facts.grey_inks += told.grey_inks;
    facts.first_grey.keep(y, told.first_grey, told.first_colour);
    if (told.coloured > 0) {
        facts.coloured += told.coloured;
        facts.coloured_luma = std::max(facts.coloured_luma, told.coloured_luma);
        facts.first_coloured.keep(y, told.first_coloured, told.coloured_colour);
    }
}

void take_hidden(const bmp::RowHidden& hidden, int y)
{
    // With a count of zero there is no first position to keep.
    if (hidden.count > 0) {
        facts.hidden += hidden.count;
        facts.first_hidden.keep(y, hidden.first, hidden.colour);
    }
}

void take_rgba_hidden(std::span<const unsigned char> rgba, int y)
{
    const std::uint32_t limit = bmp::ink_limit(facts.threshold);
    bmp::RowHidden hidden;
    for (std::size_t x = 0; 4 * x + 3 < rgba.size(); ++x) {
        const unsigned char* p = rgba.data() + 4 * x;
        // Tests the colour stored under the alpha, before it is laid on white.
        if (p[3] != 255 && bmp::is_ink(bmp::luma(p[0], p[1], p[2]), limit, facts.inverted)) {
            if (hidden.count++ == 0) {
                hidden.first = x;
                hidden.colour = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
            }
        }
    }
    take_hidden(hidden, y);
}

void sample_colours(std::span<const std::uint32_t> colours)
{
    constexpr std::size_t step = 32;
    std::array<std::uint32_t, 64> samples{};
    std::size_t n = 0;
    for (std::size_t from = 0; from < colours.size() && n < samples.size(); from += step) {
        // A row of 512 gives columns 31, 63 and so on to 511; one of 40 gives 31 and 39.
        samples[n++] = colours[std::min(from + step, colours.size()) - 1];  // the last of each part
    }
    facts.common.take(std::span(samples).first(n));
}

void take_outside(std::span<const unsigned char> inks, std::size_t from, int y, std::size_t offset)
{
    bool first = true;
    for (std::size_t x = from; x < inks.size(); ++x) {
        if (inks[x] == 0) {
            ++facts.outside_inks;
            if (first) {
                // The offset shifts only the reported column: with offset 512, x = 3 is told as
                // column 515.
                facts.first_outside.keep(y, offset + x, 0);
                first = false;
            }
        }
    }
}

// Must run before the current row's own ink is taken, or that row would be lost too.
void forget_rows_before_transparency()
{
    facts.greys = facts.grey_inks = facts.coloured = 0;
    facts.coloured_luma = 0;
    facts.first_grey = facts.first_coloured = {};
    facts.common = {};
}

}  // namespace icon
