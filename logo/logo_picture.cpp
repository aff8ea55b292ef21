#include "logo_picture.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "bmp/bmp.hpp"
#include "bmp/bmp_rows.hpp"
#include "bmp2lgo_messages.hpp"
#include "cli/bmp_report.hpp"
#include "cli/console.hpp"
#include "files/input.hpp"
#include "logo_packing.hpp"

namespace logo {

static_assert(max_bi_size + 4 * palette_entries == bmp::row_buffer_size);
// A stored row of one index a byte fits pixel_row at every depth; a plain 1-bit
// row, as stored, fits row_buffer.
static_assert(bmp::stored_length(picture_width, 4) <= pixel_row_size);
static_assert(bmp::stored_length(picture_width, 8) <= pixel_row_size);
static_assert(bmp::stride(picture_width, 1) <= bmp::row_buffer_size);
static_assert(bmp::stride(picture_width, picture_bit_count) == pixel_row_bytes);

using console::refuse;

namespace {

// The indices in pixel_row into row_buffer two a byte, the left one in the high
// nibble, as a plain 4-bit row holds them; false when one does not fit 4 bits.
// max_index has every low bit set, so the indices ORed together pass it exactly
// when one of them does: one test a row rather than one a pixel.
bool pack_two_a_byte()
{
    unsigned seen = 0;
    for (std::size_t k = 0; k < pixel_row_bytes; ++k) {
        const unsigned left = pixel_row[2 * k];
        const unsigned right = pixel_row[2 * k + 1];
        seen |= left | right;
        row_buffer[k] = static_cast<unsigned char>(left << 4 | right);
    }
    return seen <= max_index;
}

}  // namespace

int read_logo_picture(std::FILE* picture)
{
    // Colour-table bytes past the end of the header area must read as zero, as in a fresh run.
    row_buffer.fill(0);

    const std::optional<bmp_report::Depth> depth = bmp_report::read_headers(
        picture, input::regular_file_size(picture), row_buffer,
        {msg::file_header_short, msg::not_bmp, msg::header_area_short, msg::not_16_colours, msg::compressed});
    if (!depth) {
        return 1;
    }
    if (bmp::le32_signed<bmp::offset::biWidth>(row_buffer) != picture_width) {
        return refuse(msg::width_wrong);
    }
    // Only a positive height stores the rows bottom row first.
    if (bmp::le32_signed<bmp::offset::biHeight>(row_buffer) != picture_height) {
        return refuse(msg::height_wrong);
    }
    const std::uint32_t colour_table = bmp::le32<bmp::offset::biSize>(row_buffer);
    if (colour_table > max_bi_size) {
        return refuse(msg::not_bmp);
    }

    logo_image[offset::lgWidth] = picture_width & 0xFF;
    logo_image[offset::lgWidth + 1] = picture_width >> 8;
    logo_image[offset::lgHeight] = picture_height & 0xFF;
    logo_image[offset::lgHeight + 1] = picture_height >> 8;

    // Always 16 entries, whatever biClrUsed says; an entry cut off by bfOffBits
    // reads as zeros.  BMP order is blue, green, red; the logo's blue, red, green.
    for (std::size_t i = 0; i < palette_entries; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            logo_image[offset::lgPalette + 3 * i + j] =
                row_buffer[colour_table + 4 * i + palette_entry_from_rgbquad[j]];
        }
    }

    // The first row in the file is the bottom row of the picture.  A plain 4-bit
    // row is read straight into row_buffer in one call; any other is decoded into
    // pixel_row, and the first row with an index above 15 refuses the picture.
    const bool plain_four_bits = depth->bit_count == picture_bit_count && depth->coding == bmp::Coding::plain;
    bmp::RowDecoder rows(picture, {picture_width, depth->bit_count, depth->coding}, row_buffer);
    for (int r = picture_height - 1; r >= 0; --r) {
        if (plain_four_bits) {
            if (!bmp::read_row(picture, row_buffer, pixel_row_bytes)) {
                return refuse(msg::read_failed);
            }
        } else {
            if (!bmp_report::next_row(rows, pixel_row, {msg::read_failed, msg::data_damaged})) {
                return 1;
            }
            if (!pack_two_a_byte()) {
                return refuse(msg::too_many_colours);
            }
        }
        pack_plane_row(r);
    }
    return 0;
}

}  // namespace logo
