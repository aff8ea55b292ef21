#include "icon/icon_sheet.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "bmp/bmp.hpp"
#include "bmp/bmp_rows.hpp"
#include "bmp/colour.hpp"
#include "cli/bmp_report.hpp"
#include "cli/console.hpp"
#include "cli/details.hpp"
#include "cli/diagnostics.hpp"
#include "cli/png_report.hpp"
#include "files/input.hpp"
#include "icon/bmp2icn_messages.hpp"
#include "icon/icon_packing.hpp"

namespace icon {

// A stored row, padding included, of one index a byte fits row_buffer at every
// palette depth; the longest stored row fits the decoder's block.
static_assert(bmp::stored_length(max_width, 1) <= bmp::row_buffer_size);
static_assert(bmp::stored_length(max_width, 2) <= bmp::row_buffer_size);
static_assert(bmp::stored_length(max_width, 4) <= bmp::row_buffer_size);
static_assert(bmp::stored_length(max_width, 8) <= bmp::row_buffer_size);
static_assert(bmp::block_minimum({max_width, 32, bmp::Coding::plain}) <= bmp::block_size);

namespace {

// What the sheet's lines of standard error tell after a conversion: its size, its
// colour table as far as the header area holds it, and how many pixels of the used
// area (the system-icon area and the boot strip's icons) have each index.
struct SheetFacts {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::array<std::array<unsigned char, 3>, 256> colours{};  // red, green, blue
    std::size_t colour_count = 0;
    std::array<std::uint32_t, 256> used{};
    // The counts as taken, four a colour, so that a run of one index does not wait on
    // its own count; added into `used` once the rows are read.
    std::array<std::array<std::uint32_t, 256>, 4> lanes{};
    bool counted = false;        // `used` is counted: when index 0 is lighter than another index, or dark
                                 // as other indices are (look-alike ink)
    bool true_colour = false;    // no colour table plays a part
    bool by_brightness = false;  // every pixel is ink by its luma: true colour, or --threshold
    unsigned threshold = bmp::default_threshold;
    std::array<unsigned char, 256> ink_of{};  // --threshold on colour indices: 0 ink, 1 paper

    // What brightness decided (true colour or --threshold), and the first grey pixel
    // from the top-left.
    std::uint64_t greys = 0;
    std::uint64_t grey_inks = 0;
    int grey_y = -1;  // none
    std::size_t grey_x = 0;
    std::uint32_t grey_colour = 0;
    std::uint64_t transparent = 0;

    // Look-alike ink: pixels of dark indices besides 0, and the first from the top-left.
    std::array<bool, 256> dark{};
    bool dark_others = false;
    std::uint64_t look_alikes = 0;
    int look_alike_y = -1;
    std::size_t look_alike_x = 0;
    unsigned look_alike_index = 0;
};
SheetFacts facts;

// Keeps the first of a row's pixels if it comes before the one kept: rows arrive
// bottom row first or top row first, and the first is the one nearest the top.
void keep_first(int& kept_y, std::size_t& kept_x, int y, std::size_t x)
{
    if (kept_y < 0 || y < kept_y) {
        kept_y = y;
        kept_x = x;
    }
}

// The entries of the colour table that lie in the header area in row_buffer.
void keep_colours(const bmp_report::Depth& depth)
{
    facts.colour_count = std::min(depth.colour_entries, facts.colours.size());
    for (std::size_t i = 0; i < facts.colour_count; ++i) {
        const unsigned char* entry = row_buffer.data() + depth.colour_table + 4 * i;  // blue, green, red
        facts.colours[i] = {entry[2], entry[1], entry[0]};
    }
}

bool all_bytes(std::span<const unsigned char> image, unsigned char value)
{
    return std::all_of(image.begin(), image.end(), [value](unsigned char b) { return b == value; });
}

details::ColourText colour_of(std::size_t index)
{
    if (index >= facts.colour_count) {
        return {"unset"};
    }
    const auto& c = facts.colours[index];
    return details::colour_text(c[0], c[1], c[2]);
}

// The luma of an index's colour, times 1000.
unsigned luma(std::size_t index)
{
    if (index >= facts.colour_count) {
        return 0;  // an entry the table does not hold is black
    }
    const auto& c = facts.colours[index];
    return bmp::luma(c[0], c[1], c[2]);
}

std::uint32_t rgb_of(std::size_t index)
{
    if (index >= facts.colour_count) {
        return 0;
    }
    const auto& c = facts.colours[index];
    return std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2];
}

// Tallies what brightness decided in one row of picture row y.
void tally(const bmp::RowInk& row, int y)
{
    if (row.greys == 0) {
        return;
    }
    facts.greys += row.greys;
    facts.grey_inks += row.grey_inks;
    const int kept = facts.grey_y;
    keep_first(facts.grey_y, facts.grey_x, y, row.first_grey);
    if (facts.grey_y != kept) {
        facts.grey_colour = row.first_colour;
    }
}

// The colour indices of the first `columns` pixels of row_buffer, picture row y: by
// brightness, their colours' ink (--threshold); else counted, when they are.
void take_indices(int columns, int y)
{
    const auto n = static_cast<std::size_t>(columns);
    if (facts.by_brightness) {
        bmp::RowInk told;
        for (std::size_t x = 0; x < n; ++x) {
            const unsigned char index = row_buffer[x];
            if (bmp::is_grey(luma(index))) {
                if (told.greys++ == 0) {
                    told.first_grey = x;
                    told.first_colour = rgb_of(index);
                }
                told.grey_inks += facts.ink_of[index] == 0 ? 1 : 0;
            }
            row_buffer[x] = facts.ink_of[index];
        }
        tally(told, y);
        return;
    }
    if (!facts.counted) {
        return;
    }
    auto& lanes = facts.lanes;
    std::size_t x = 0;
    for (; x + 4 <= n; x += 4) {
        ++lanes[0][row_buffer[x]];
        ++lanes[1][row_buffer[x + 1]];
        ++lanes[2][row_buffer[x + 2]];
        ++lanes[3][row_buffer[x + 3]];
    }
    for (; x < n; ++x) {
        ++lanes[0][row_buffer[x]];
    }
    if (facts.look_alike_y >= 0 && facts.look_alike_y < y) {
        return;  // a look-alike nearer the top is kept
    }
    for (x = 0; x < n; ++x) {
        const unsigned char index = row_buffer[x];
        if (index != 0 && facts.dark[index]) {
            keep_first(facts.look_alike_y, facts.look_alike_x, y, x);
            facts.look_alike_index = index;
            return;
        }
    }
}

// Whether the sheet can come out inverted at all: index 0 lighter than another index
// its bit count holds.  Most sheets have the darkest colour first, and their pixels
// need not be counted.
bool may_be_inverted(unsigned bit_count)
{
    for (std::size_t i = 1; i < std::size_t{1} << bit_count; ++i) {
        if (luma(i) < luma(0)) {
            return true;
        }
    }
    return false;
}

// The next stored row into row_buffer, its first `columns` pixels as the packing
// takes them, picture row `row` from the top: one index a byte, or, read by
// brightness, 0 for ink and 1 elsewhere.  False after printing why there is none.
bool next_row(bmp::RowDecoder& rows, std::FILE* sheet, int row, int columns)
{
    const bmp_report::RowMessages say{text::read_failed, text::data_damaged};
    rows.use_columns(columns);
    if (!bmp_report::row_ok(rows, rows.next_row(row_buffer), sheet, input_path, row, say)) {
        return false;
    }
    if (!facts.true_colour) {
        take_indices(columns, row);
        return true;
    }
    if (rows.transparency_began()) {
        // Every row before was transparent: white paper, whatever it held.
        system_icon_image.fill(0);
        boot_icon_image.fill(0);
        facts.greys = facts.grey_inks = 0;
        facts.grey_y = -1;
    }
    tally(rows.row_ink(), row);
    return true;
}

// The sheet's rows, in the order `next_row` gives them (bottom row first, or top row
// first once the rows above the bottom 544 are passed over), packed into the two
// images; 0, or 1 when `next_row`, which puts picture row `row`'s first `columns`
// pixels into row_buffer, fails.  Sheet row Y (from the top of the bottom 544) is
// picture row Y + height - 544.
template <typename NextRow>
int pack_rows(NextRow next_row, bool top_down, std::int32_t height)
{
    const int above = height - sheet_rows;
    const auto system_row = [&](int b, int t) {
        if (!next_row(above + b * cell_size + t, sheet_columns)) {
            return false;
        }
        pack_system_row(b, t);
        return true;
    };
    const auto boot_row = [&](int t) {
        if (!next_row(above + bands * cell_size + t, boot_icons * cell_size)) {
            return false;
        }
        pack_boot_row(t);
        return true;
    };
    if (!top_down) {
        // Rows come bottom row first: the boot strip, then band 15 up to band 0,
        // each from its bottom row (t = 31) up.  Rows above the 544th are never read.
        for (int t = cell_size - 1; t >= 0; --t) {
            if (!boot_row(t)) {
                return 1;
            }
        }
        std::copy_n(system_icon_image.begin(), boot_icon_size, boot_icon_image.begin());
        for (int b = bands - 1; b >= 0; --b) {
            for (int t = cell_size - 1; t >= 0; --t) {
                if (!system_row(b, t)) {
                    return 1;
                }
            }
        }
        return 0;
    }
    // Rows come top row first: band 0 down to band 15, then the boot strip.  The
    // boot strip is built where the packing builds it, over the first bytes of the
    // system icons, which wait in boot_icon_image meanwhile; the two then change places.
    for (int b = 0; b < bands; ++b) {
        for (int t = 0; t < cell_size; ++t) {
            if (!system_row(b, t)) {
                return 1;
            }
        }
    }
    std::copy_n(system_icon_image.begin(), boot_icon_size, boot_icon_image.begin());
    for (int t = 0; t < cell_size; ++t) {
        if (!boot_row(t)) {
            return 1;
        }
    }
    std::swap_ranges(boot_icon_image.begin(), boot_icon_image.end(), system_icon_image.begin());
    return 0;
}

// The BMP sheet's rows, in the order they are stored; 0, or 1 after printing why
// there are none.
int read_rows(bmp::RowDecoder& rows, std::FILE* sheet, const bmp_report::Depth& depth, std::int32_t width,
              std::int32_t height)
{
    const int above = height - sheet_rows;
    if (depth.top_down && rows.skip_rows(static_cast<std::uintmax_t>(above), sheet_rows) != bmp::RowResult::ok) {
        // A file too short for the rows it must hold, told at once: the row it ends in.
        rows.finish();
        console::print_message(text::read_failed);
        const std::size_t stride = bmp::stride(width, depth.bit_count);
        const std::optional<std::uintmax_t> end = input::regular_file_size(sheet);
        details::cut(input_path, end, end ? static_cast<int>((*end - depth.off_bits) / stride) : above);
        return 1;
    }
    return pack_rows([&](int row, int columns) { return next_row(rows, sheet, row, columns); }, depth.top_down, height);
}

// Whether a sheet of this size can be read; false after printing why not.
bool size_holds(std::int32_t width, std::int32_t height)
{
    if (width < min_width || height < sheet_rows || width > max_width) {
        console::print_message(width < min_width     ? msg::too_narrow
                               : height < sheet_rows ? msg::too_short
                                                     : msg::too_wide);
        diagnostics::line(diagnostics::Kind::detail, input_path,
                          "%ld x %ld pixels; an icon sheet is %d to %d pixels wide and at least %d high",
                          static_cast<long>(width), static_cast<long>(height), min_width, max_width, sheet_rows);
        return false;
    }
    facts.width = width;
    facts.height = height;
    return true;
}

// A PNG sheet: always read by brightness, after its transparency is laid on white.
// Its rows come top row first; those above the bottom 544 are passed over.
int read_png_sheet(std::FILE* sheet, std::optional<unsigned> threshold)
{
    const png_report::Messages say{text::read_failed, text::data_damaged};
    const std::optional<png::Header> header =
        png_report::begin(sheet, input_path, input::regular_file_size(sheet), say);
    if (!header) {
        return 1;
    }
    // IHDR's sizes are below 2^31.
    const auto width = static_cast<std::int32_t>(header->width);
    const auto height = static_cast<std::int32_t>(header->height);
    if (!size_holds(width, height) || !png_report::use_columns(sheet_columns, sheet_rows, say)) {
        return 1;
    }
    for (int row = 0; row < height - sheet_rows; ++row) {
        if (!png_report::skip_row(say)) {
            return 1;
        }
    }
    facts.true_colour = true;
    facts.by_brightness = true;
    facts.threshold = threshold.value_or(bmp::default_threshold);
    const std::uint32_t limit = bmp::ink_limit(facts.threshold);
    const auto next = [&](int row, int columns) {
        const unsigned char* const rgba = png_report::next_row(say);
        if (rgba == nullptr) {
            return false;
        }
        const auto n = static_cast<std::size_t>(columns);
        const std::span<std::uint32_t> colours = std::span(png_colours).first(n);
        facts.transparent += bmp::rgba_row_on_white({rgba, 4 * n}, colours);
        tally(bmp::ink_row(colours, limit, row_buffer.data()), row);
        return true;
    };
    if (pack_rows(next, true, height) != 0 || !png_report::finish(say)) {
        return 1;
    }
    return 0;
}

}  // namespace

int read_icon_sheet(std::FILE* sheet, std::optional<unsigned> threshold)
{
    // Bytes that no read reaches must read as zero, as in a fresh run: a header
    // area that stops short of biBitCount leaves it 0.
    row_buffer.fill(0);
    facts = {};
    if (png_report::begins_as_png(sheet)) {
        return read_png_sheet(sheet, threshold);
    }

    const std::optional<bmp_report::Depth> depth =
        bmp_report::read_headers(sheet, input_path, input::regular_file_size(sheet), row_buffer,
                                 {text::file_header_short, text::not_bmp, text::header_area_short, msg::not_256_colours,
                                  text::compressed, text::data_damaged});
    if (!depth) {
        return 1;
    }
    const std::int32_t width = depth->width;
    const std::int32_t height = depth->height;
    if (!size_holds(width, height)) {
        return 1;
    }
    facts.true_colour = !bmp::is_palette_depth(depth->bit_count);
    facts.by_brightness = facts.true_colour || threshold.has_value();
    facts.threshold = threshold.value_or(bmp::default_threshold);
    const std::uint32_t limit = bmp::ink_limit(facts.threshold);
    if (!facts.true_colour) {
        keep_colours(*depth);
        for (std::size_t i = 0; i < facts.ink_of.size(); ++i) {
            facts.ink_of[i] = luma(i) < limit ? 0 : 1;
            facts.dark[i] = luma(i) < limit;
            facts.dark_others =
                facts.dark_others || (i > 0 && i < (std::size_t{1} << depth->bit_count) && facts.dark[i]);
        }
        facts.counted = !threshold && (may_be_inverted(depth->bit_count) || (facts.dark[0] && facts.dark_others));
    }

    bmp::RowDecoder rows(
        sheet, {width, depth->bit_count, depth->coding, depth->masks, sheet_columns, facts.true_colour ? limit : 0},
        input_block, depth->pixel_bytes);
    const int result = read_rows(rows, sheet, *depth, width, height);
    rows.finish();  // the input then stands right after the last byte used, whatever the result
    facts.transparent = facts.true_colour ? rows.transparent_pixels() : 0;
    for (std::size_t i = 0; i < facts.used.size(); ++i) {
        const auto& lanes = facts.lanes;
        facts.used[i] = lanes[0][i] + lanes[1][i] + lanes[2][i] + lanes[3][i];
    }
    return result;
}

void tell_about_sheet()
{
    using diagnostics::Kind;
    const bool blank = all_bytes(system_icon_image, 0) && all_bytes(boot_icon_image, 0);
    const bool solid = all_bytes(system_icon_image, 0xFF) && all_bytes(boot_icon_image, 0xFF);
    if (facts.transparent > 0) {
        diagnostics::line(Kind::note, input_path,
                          "%llu pixels of the icons are transparent or partly so; they were laid on white paper",
                          static_cast<unsigned long long>(facts.transparent));
    }
    if (facts.by_brightness && (blank || solid)) {
        diagnostics::line(Kind::warning, input_path,
                          blank ? "no pixel of the icons is dark enough to be ink (luma below %u); the files are "
                                  "blank: draw the icons in black"
                                : "every pixel of the icons is dark enough to be ink (luma below %u); the files are "
                                  "solid: draw the background in white",
                          facts.threshold);
    } else if (blank) {
        diagnostics::line(Kind::warning, input_path,
                          "no pixel of the icons is ink: colour index 0 (%s), the ink, is not used; the files are "
                          "blank: draw with index 0, or put the ink colour first in the colour map",
                          colour_of(0).data());
    } else if (solid) {
        diagnostics::line(Kind::warning, input_path,
                          "every pixel of the icons is ink, colour index 0 (%s); the files are solid: draw the "
                          "background with another index",
                          colour_of(0).data());
    } else if (facts.counted) {
        // The colour drawn most besides index 0; among equally used ones the lowest index.
        std::size_t most = 1;
        for (std::size_t i = 2; i < facts.used.size(); ++i) {
            if (facts.used[i] > facts.used[most]) {
                most = i;
            }
        }
        std::uint64_t look_alikes = 0;
        for (std::size_t i = 1; i < facts.used.size(); ++i) {
            look_alikes += facts.dark[i] ? facts.used[i] : 0;
        }
        if (luma(0) > luma(most)) {
            diagnostics::line(
                Kind::warning, input_path,
                "colour index 0 (%s), the ink, is lighter than index %u (%s), the colour used most besides "
                "it: the icons come out inverted; put the ink colour first in the colour map (GIMP: Colours > Map > "
                "Rearrange Colour Map) or save in black and white",
                colour_of(0).data(), static_cast<unsigned>(most), colour_of(most).data());
        } else if (facts.dark[0] && look_alikes > 0) {
            diagnostics::line(Kind::warning, input_path,
                              "%llu pixels of the icons have dark colours other than index 0 (%s), the ink, and come "
                              "out as paper; the first is (%u, %d), index %u (%s): bmp2icn --threshold %u %s reads "
                              "the sheet by brightness (or put one ink colour at index 0)",
                              static_cast<unsigned long long>(look_alikes), colour_of(0).data(),
                              static_cast<unsigned>(facts.look_alike_x), facts.look_alike_y, facts.look_alike_index,
                              colour_of(facts.look_alike_index).data(), bmp::default_threshold, input_path);
        }
    }
    if (facts.by_brightness && facts.greys > 0) {
        const std::uint32_t c = facts.grey_colour;
        diagnostics::line(Kind::note, input_path,
                          "%llu pixels were neither black nor white (the first (%u, %d), %s); %llu of them became ink, "
                          "darker than luma %u; --threshold N (%u to %u) moves the line",
                          static_cast<unsigned long long>(facts.greys), static_cast<unsigned>(facts.grey_x),
                          facts.grey_y, details::colour_text(c >> 16, c >> 8, c).data(),
                          static_cast<unsigned long long>(facts.grey_inks), facts.threshold, bmp::min_threshold,
                          bmp::max_threshold);
    }
    if (facts.width > sheet_columns || facts.height > sheet_rows) {
        diagnostics::line(Kind::note, input_path,
                          "%ld x %ld pixels; only the bottom %d rows and the left %d columns are used",
                          static_cast<long>(facts.width), static_cast<long>(facts.height), sheet_rows, sheet_columns);
    }
}

}  // namespace icon
