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
// depth; a plain row of fewer bits, as stored, fits packed_row.
static_assert(bmp::stored_length(max_width, 1) <= bmp::row_buffer_size);
static_assert(bmp::stored_length(max_width, 4) <= bmp::row_buffer_size);
static_assert(bmp::stored_length(max_width, 8) <= bmp::row_buffer_size);
static_assert(bmp::stride(max_width, 4) <= packed_row_size && bmp::stride(max_width, 1) <= packed_row_size);

using console::refuse;

namespace {

// The next row up into row_buffer, or false after printing why there is none.
bool next_row(bmp::RowDecoder& rows)
{
    return bmp_report::next_row(rows, row_buffer, {msg::read_failed, msg::data_damaged});
}

}  // namespace

int read_icon_sheet(std::FILE* sheet)
{
    // Bytes that no read reaches must read as zero, as in a fresh run: a header
    // area that stops short of biBitCount leaves it 0.
    row_buffer.fill(0);

    const std::optional<bmp_report::Depth> depth = bmp_report::read_headers(
        sheet, input::regular_file_size(sheet), row_buffer,
        {msg::file_header_short, msg::not_bmp, msg::header_area_short, msg::not_256_colours, msg::compressed});
    if (!depth) {
        return 1;
    }
    // Signed, so that a top-down sheet (negative height) is too short.
    const std::int32_t width = bmp::le32_signed<bmp::offset::biWidth>(row_buffer);
    const std::int32_t height = bmp::le32_signed<bmp::offset::biHeight>(row_buffer);
    if (width < min_width) {
        return refuse(msg::too_narrow);
    }
    if (height < sheet_rows) {
        return refuse(msg::too_short);
    }
    if (width > max_width) {
        return refuse(msg::too_wide);
    }

    // Rows come bottom row first: the boot strip, then band 15 up to band 0,
    // each from its bottom row (t = 31) up.  Rows above the 544th are never read.
    // A plain 8-bit row is read straight into row_buffer in one call.
    bmp::RowDecoder rows(sheet, {width, depth->bit_count, depth->coding}, packed_row);
    for (int t = cell_size - 1; t >= 0; --t) {
        if (!next_row(rows)) {
            return 1;
        }
        pack_boot_row(t);
    }
    std::copy_n(system_icon_image.begin(), boot_icon_size, boot_icon_image.begin());

    for (int b = bands - 1; b >= 0; --b) {
        for (int t = cell_size - 1; t >= 0; --t) {
            if (!next_row(rows)) {
                return 1;
            }
            pack_system_row(b, t);
        }
    }
    return 0;
}

}  // namespace icon
