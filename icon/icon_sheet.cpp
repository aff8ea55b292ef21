#include "icon_sheet.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "bmp/bmp.hpp"
#include "bmp/bmp_rows.hpp"
#include "bmp2icn_messages.hpp"
#include "cli/bmp_report.hpp"
#include "cli/console.hpp"
#include "files/input.hpp"
#include "icon_packing.hpp"

namespace icon {

// A stored row, padding included, of one index a byte fits row_buffer at every
// palette depth; the longest stored row fits the decoder's block.
static_assert(bmp::stored_length(max_width, 1) <= bmp::row_buffer_size);
static_assert(bmp::stored_length(max_width, 2) <= bmp::row_buffer_size);
static_assert(bmp::stored_length(max_width, 4) <= bmp::row_buffer_size);
static_assert(bmp::stored_length(max_width, 8) <= bmp::row_buffer_size);
static_assert(bmp::block_minimum({max_width, 32, bmp::Coding::plain}) <= bmp::block_size);

using console::refuse;

namespace {

// The next stored row into row_buffer, one index a byte; of a true-colour sheet,
// 0 where the colour is black (ink) and 1 elsewhere.  False after printing why
// there is none.
bool next_row(bmp::RowDecoder& rows, bool true_colour)
{
    const bmp_report::RowMessages say{msg::read_failed, msg::data_damaged};
    if (!true_colour) {
        return bmp_report::row_ok(rows.next_row(row_buffer), say);
    }
    if (!bmp_report::row_ok(rows.next_row(colour_row), say)) {
        return false;
    }
    for (std::size_t x = 0; x < colour_row.size(); ++x) {
        row_buffer[x] = colour_row[x] != 0 ? 1 : 0;
    }
    return true;
}

// The sheet's rows, in the order they are stored, packed into the two images; 0, or
// 1 after printing why there are none.
int read_rows(bmp::RowDecoder& rows, bool top_down, std::int32_t height, bool true_colour)
{
    if (!top_down) {
        // Rows come bottom row first: the boot strip, then band 15 up to band 0,
        // each from its bottom row (t = 31) up.  Rows above the 544th are never read.
        for (int t = cell_size - 1; t >= 0; --t) {
            if (!next_row(rows, true_colour)) {
                return 1;
            }
            pack_boot_row(t);
        }
        std::copy_n(system_icon_image.begin(), boot_icon_size, boot_icon_image.begin());
        for (int b = bands - 1; b >= 0; --b) {
            for (int t = cell_size - 1; t >= 0; --t) {
                if (!next_row(rows, true_colour)) {
                    return 1;
                }
                pack_system_row(b, t);
            }
        }
    } else {
        // Rows come top row first: the rows above the bottom 544 are passed over,
        // then band 0 down to band 15, then the boot strip.  The boot strip is built
        // where the packing builds it, over the first bytes of the system icons,
        // which wait in boot_icon_image meanwhile; the two then change places.
        const auto above = static_cast<std::uintmax_t>(height - sheet_rows);
        if (!bmp_report::row_ok(rows.skip_rows(above, sheet_rows), {msg::read_failed, msg::data_damaged})) {
            return 1;
        }
        for (int b = 0; b < bands; ++b) {
            for (int t = 0; t < cell_size; ++t) {
                if (!next_row(rows, true_colour)) {
                    return 1;
                }
                pack_system_row(b, t);
            }
        }
        std::copy_n(system_icon_image.begin(), boot_icon_size, boot_icon_image.begin());
        for (int t = 0; t < cell_size; ++t) {
            if (!next_row(rows, true_colour)) {
                return 1;
            }
            pack_boot_row(t);
        }
        std::swap_ranges(boot_icon_image.begin(), boot_icon_image.end(), system_icon_image.begin());
    }
    return 0;
}

}  // namespace

int read_icon_sheet(std::FILE* sheet)
{
    // Bytes that no read reaches must read as zero, as in a fresh run: a header
    // area that stops short of biBitCount leaves it 0.
    row_buffer.fill(0);

    const std::optional<bmp_report::Depth> depth =
        bmp_report::read_headers(sheet, input::regular_file_size(sheet), row_buffer,
                                 {msg::file_header_short, msg::not_bmp, msg::header_area_short, msg::not_256_colours,
                                  msg::compressed, msg::data_damaged});
    if (!depth) {
        return 1;
    }
    const std::int32_t width = bmp::le32_signed<bmp::offset::biWidth>(row_buffer);
    const std::int32_t height = bmp::row_count(bmp::le32_signed<bmp::offset::biHeight>(row_buffer));
    if (width < min_width) {
        return refuse(msg::too_narrow);
    }
    if (height < sheet_rows) {
        return refuse(msg::too_short);
    }
    if (width > max_width) {
        return refuse(msg::too_wide);
    }

    const bool true_colour = !bmp::is_palette_depth(depth->bit_count);
    bmp::RowDecoder rows(sheet, {width, depth->bit_count, depth->coding, depth->masks, sheet_columns}, input_block,
                         depth->pixel_bytes);
    const int result = read_rows(rows, depth->top_down, height, true_colour);
    rows.finish();  // the input then stands right after the last byte used, whatever the result
    return result;
}

}  // namespace icon
