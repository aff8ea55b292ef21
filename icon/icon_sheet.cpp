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
#include "icon/sheet_facts.hpp"

namespace icon {

// A stored row, padding included, of one index a byte fits row_buffer at every
// palette depth; the longest stored row fits the decoder's block.
static_assert(bmp::stored_length(max_width, 1) <= bmp::row_buffer_size);
static_assert(bmp::stored_length(max_width, 2) <= bmp::row_buffer_size);
static_assert(bmp::stored_length(max_width, 4) <= bmp::row_buffer_size);
static_assert(bmp::stored_length(max_width, 8) <= bmp::row_buffer_size);
static_assert(bmp::block_minimum({max_width, 32, bmp::Coding::plain}) <= bmp::block_size);

namespace {

// How the rows are read: by brightness (0 for ink, 1 for paper through ink_of on colour
// indices), and whether the picture is small enough to be read whole, its outside too.
struct Reading {
    std::array<unsigned char, 256> ink_of{};  // colour indices: 0 ink, 1 paper
    bool whole = false;
    std::int32_t width = 0;
};
Reading reading;

// The colour indices of the first `columns` pixels of row_buffer, picture row y: by
// brightness, their colours' ink (--threshold, --invert); else compared with their
// brightness.  A sheet read whole has the rest of its row converted and counted outside.
void take_indices(int columns, int y)
{
    const auto n = static_cast<std::size_t>(columns);
    const std::size_t read = reading.whole ? static_cast<std::size_t>(reading.width) : n;
    if (facts.by_brightness) {
        bmp::RowInk told;
        const std::uint32_t limit = bmp::ink_limit(facts.threshold);
        for (std::size_t x = 0; x < n; ++x) {
            const unsigned char index = row_buffer[x];
            const std::uint32_t c = colour_of_index(index);
            const std::uint32_t l = bmp::luma(c);
            row_buffer[x] = reading.ink_of[index];
            bmp::tell_pixel(told, x, c >> 16, c >> 8 & 0xFF, c & 0xFF, l, bmp::is_ink(l, limit, facts.inverted));
        }
        take_row_ink(told, y);
    } else {
        count_disagreeing(std::span(row_buffer).first(n), y);
    }
    if (read > n) {
        for (std::size_t x = n; x < read; ++x) {
            row_buffer[x] = reading.ink_of[row_buffer[x]];
        }
        take_outside(std::span(row_buffer).first(read), std::max<std::size_t>(n, sheet_columns), y);
    }
}

// The next stored row into row_buffer, its first `columns` pixels as the packing
// takes them, picture row `row` from the top: one index a byte, or, read by
// brightness, 0 for ink and 1 elsewhere.  False after printing why there is none.
bool next_row(bmp::RowDecoder& rows, std::FILE* sheet, int row, int columns)
{
    const bmp_report::RowMessages say{text::read_failed, text::data_damaged};
    rows.use_columns(reading.whole && !facts.true_colour ? reading.width : columns);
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
        forget_rows_before_transparency();
    }
    take_row_ink(rows.row_ink(), row);
    take_hidden(rows.row_hidden(), row);
    facts.common.take(rows.row_samples());
    // Strongly coloured paper tells only on light paper: the next rows are looked at for
    // it while the paper is unknown or light.
    rows.look_at_colours(paper_may_be_light());
    if (const bmp::RowHidden& outside = rows.row_outside(); outside.count > 0) {
        facts.outside_inks += outside.count;
        facts.first_outside.keep(row, outside.first, outside.colour);
    }
    return true;
}

// Of a sheet read whole, the rows above the bottom 544, `count` of them from picture
// row `first` on (downwards when top_down, else upwards): their ink, all of it outside.
// Rows that do not come whole end the count: below the sheet's own rows quietly, for
// it is whole without them; above them (top_down) false after printing why.
bool rows_above(bmp::RowDecoder& rows, std::FILE* sheet, int first, int count, bool top_down)
{
    const bmp_report::RowMessages say{text::read_failed, text::data_damaged};
    rows.use_columns(reading.width);
    const std::uint64_t transparent = facts.true_colour ? rows.transparent_pixels() : 0;
    bool whole = true;
    // Rows after a run-length end of bitmap are drawn by no code: not the user's ink.
    for (int i = 0; i < count && whole && !rows.bitmap_ended(); ++i) {
        const int y = top_down ? first + i : first - i;
        const bmp::RowResult got = rows.next_row(row_buffer);
        whole = got == bmp::RowResult::ok;
        if (!whole && top_down) {
            bmp_report::row_ok(rows, got, sheet, input_path, y, say);  // the sheet's rows are still to come
        } else if (whole) {
            if (!facts.true_colour) {
                for (std::size_t x = 0; x < static_cast<std::size_t>(reading.width); ++x) {
                    row_buffer[x] = reading.ink_of[row_buffer[x]];
                }
            }
            take_outside(std::span(row_buffer).first(static_cast<std::size_t>(reading.width)), 0, y);
        }
    }
    facts.transparent_above = facts.true_colour ? rows.transparent_pixels() - transparent : 0;
    return whole;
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
    const auto all_rows = static_cast<std::uintmax_t>(height);
    if (depth.top_down && rows.skip_rows(reading.whole ? 0 : static_cast<std::uintmax_t>(above),
                                         reading.whole ? all_rows : sheet_rows) != bmp::RowResult::ok) {
        // A file too short for the rows it must hold, told at once: the row it ends in.
        rows.finish();
        console::print_message(text::read_failed);
        const std::size_t stride = bmp::stride(width, depth.bit_count);
        const std::optional<std::uintmax_t> end = input::regular_file_size(sheet);
        details::cut(input_path, end, end ? static_cast<int>((*end - depth.off_bits) / stride) : above);
        return 1;
    }
    if (reading.whole && depth.top_down && !rows_above(rows, sheet, 0, above, true)) {
        return 1;  // not on a regular file, whose length was tested
    }
    const int result =
        pack_rows([&](int row, int columns) { return next_row(rows, sheet, row, columns); }, depth.top_down, height);
    if (result == 0 && reading.whole && !depth.top_down) {
        rows_above(rows, sheet, above - 1, above, false);
    }
    return result;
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

// Whether a picture of this size is read whole, its outside examined too: one at most
// twice the part used, so that the time of a run stays that of the part used.
bool read_whole(std::int32_t width, std::int32_t height)
{
    const auto area = std::int64_t{width} * height;
    return area > std::int64_t{sheet_columns} * sheet_rows && area <= 2 * std::int64_t{sheet_columns} * sheet_rows;
}

// A PNG sheet: always read by brightness, after its transparency is laid on white.
// Its rows come top row first: those above the bottom 544 are passed over, or, of a
// picture read whole, looked at for ink outside the part used, as are the columns
// right of the used ones.  An interlaced picture is held in the used corner alone,
// so its outside is not read.
int read_png_sheet(std::FILE* sheet, bool inverted)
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
    if (!size_holds(width, height)) {
        return 1;
    }
    reading.width = width;
    reading.whole = read_whole(width, height) && !header->interlaced;
    facts.outside_examined = reading.whole;
    const auto columns_read = static_cast<std::uint32_t>(reading.whole ? width : sheet_columns);
    const auto rows_read = static_cast<std::uint32_t>(reading.whole ? height : sheet_rows);
    if (!png_report::use_columns(columns_read, rows_read, say)) {
        return 1;
    }
    facts.png = true;
    facts.true_colour = true;
    facts.by_brightness = true;
    const std::uint32_t limit = bmp::ink_limit(facts.threshold);
    // The ink of a row's columns from `from` on, in parts the colours hold; the pixel
    // data's block, which a PNG does not use, takes it.
    const auto take_outside_from = [&](const unsigned char* rgba, int y, std::size_t from) {
        const auto w = static_cast<std::size_t>(width);
        for (; from < w; from += row_colours.size()) {
            const std::size_t n = std::min(row_colours.size(), w - from);
            const std::span<std::uint32_t> colours = std::span(row_colours).first(n);
            bmp::rgba_row_on_white({rgba + 4 * from, 4 * n}, colours);
            bmp::ink_row(colours, limit, inverted, input_block.data());
            take_outside(std::span(input_block).first(n), 0, y, from);
        }
    };
    for (int row = 0; row < height - sheet_rows; ++row) {
        if (!reading.whole) {
            if (!png_report::skip_row(say)) {
                return 1;
            }
            continue;
        }
        const unsigned char* const rgba = png_report::next_row(say);
        if (rgba == nullptr) {
            return 1;
        }
        take_outside_from(rgba, row, 0);
    }
    const auto next = [&](int row, int columns) {
        const unsigned char* const rgba = png_report::next_row(say);
        if (rgba == nullptr) {
            return false;
        }
        const auto n = static_cast<std::size_t>(columns);
        const std::span<std::uint32_t> colours = std::span(row_colours).first(n);
        const std::span<const unsigned char> pixels(rgba, 4 * n);
        facts.transparent += bmp::rgba_row_on_white(pixels, colours);
        take_row_ink(bmp::ink_row(colours, limit, inverted, row_buffer.data()), row);
        take_rgba_hidden(pixels, row);
        sample_colours(colours);
        if (reading.whole) {
            take_outside_from(rgba, row, sheet_columns);
        }
        return true;
    };
    if (pack_rows(next, true, height) != 0 || !png_report::finish(say)) {
        return 1;
    }
    return 0;
}

}  // namespace

int read_icon_sheet(std::FILE* sheet, std::optional<unsigned> threshold, bool inverted)
{
    // Bytes that no read reaches must read as zero, as in a fresh run: a header
    // area that stops short of biBitCount leaves it 0.
    row_buffer.fill(0);
    facts = {};
    reading = {};
    facts.threshold_given = threshold.has_value();
    facts.inverted = inverted;
    facts.threshold = threshold.value_or(bmp::default_threshold);
    if (png_report::begins_as_png(sheet)) {
        return read_png_sheet(sheet, inverted);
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
    reading.width = width;
    facts.true_colour = !bmp::is_palette_depth(depth->bit_count);
    facts.by_brightness = facts.true_colour || threshold.has_value() || inverted;
    const std::uint32_t limit = bmp::ink_limit(facts.threshold);
    // A top-down sheet is read whole only from a regular file, whose length tells at once
    // whether it holds every row.
    reading.whole = read_whole(width, height) && (!depth->top_down || depth->pixel_bytes.has_value());
    facts.outside_examined = reading.whole;
    if (!facts.true_colour) {
        keep_colour_table(row_buffer.data() + depth->colour_table, depth->colour_entries, depth->bit_count);
        for (std::size_t i = 0; i < reading.ink_of.size(); ++i) {
            const bool ink = facts.by_brightness ? bmp::is_ink(bmp::luma(colour_of_index(i)), limit, inverted) : i == 0;
            reading.ink_of[i] = ink ? 0 : 1;
        }
    }

    bmp::RowDecoder rows(
        sheet, {width, depth->bit_count, depth->coding, depth->masks, sheet_columns, facts.true_colour ? limit : 0},
        input_block, depth->pixel_bytes);
    rows.read_inverted(inverted);
    rows.count_outside_from(reading.whole ? sheet_columns : 0);
    const int result = read_rows(rows, sheet, *depth, width, height);
    rows.finish();  // the input then stands right after the last byte used, whatever the result
    sum_disagreeing();
    if (facts.true_colour) {
        facts.transparent = rows.transparent_pixels() - facts.transparent_above;
        facts.alpha_unused = rows.alpha_unused();
    }
    return result;
}

}  // namespace icon
