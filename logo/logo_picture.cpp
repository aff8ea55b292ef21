#include "logo_picture.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "bmp/bmp.hpp"
#include "bmp/bmp_rows.hpp"
#include "bmp2lgo_messages.hpp"
#include "cli/bmp_report.hpp"
#include "cli/console.hpp"
#include "cli/details.hpp"
#include "cli/diagnostics.hpp"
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

// The line for a row that holds an index above 15: its leftmost such pixel, in
// picture row `row`, and the way to fewer colours.
void tell_too_many_colours(int row)
{
    const char* const named = input_path != nullptr ? input_path : "PICTURE.bmp";
    std::size_t x = 0;
    while (x + 1 < static_cast<std::size_t>(picture_width) && pixel_row[x] <= max_index) {
        ++x;
    }
    diagnostics::line(diagnostics::Kind::detail, input_path,
                      "pixel (%u, %d) has colour index %u; a logo uses indices 0 to 15: reduce the picture to 16 "
                      "colours (GIMP: Image > Mode > Indexed, maximum number of colours 16; ImageMagick: magick "
                      "%s -colors 16 BMP3:%s)",
                      static_cast<unsigned>(x), row, static_cast<unsigned>(pixel_row[x]), named, named);
}

// The line for a picture that is not 264 x 115, stored bottom row first.
void tell_size(std::int32_t width, std::int32_t height)
{
    diagnostics::line(diagnostics::Kind::detail, input_path, "%ld x %ld pixels%s; a logo is exactly 264 x 115%s",
                      static_cast<long>(width), static_cast<long>(height < 0 ? -static_cast<long>(height) : height),
                      height < 0 ? ", stored top row first" : "", height < 0 ? ", stored bottom row first" : "");
}

}  // namespace

int read_logo_picture(std::FILE* picture)
{
    // Colour-table bytes past the end of the header area must read as zero, as in a fresh run.
    row_buffer.fill(0);

    const std::optional<bmp_report::Depth> depth = bmp_report::read_headers(
        picture, input_path, input::regular_file_size(picture), row_buffer,
        {msg::file_header_short, msg::not_bmp, msg::header_area_short, msg::not_16_colours, msg::compressed});
    if (!depth) {
        return 1;
    }
    const std::int32_t width = bmp::le32_signed<bmp::offset::biWidth>(row_buffer);
    // Only a positive height stores the rows bottom row first.
    const std::int32_t height = bmp::le32_signed<bmp::offset::biHeight>(row_buffer);
    if (width != picture_width || height != picture_height) {
        tell_size(width, height);
        return refuse(width != picture_width ? msg::width_wrong : msg::height_wrong);
    }
    const std::uint32_t colour_table = bmp::le32<bmp::offset::biSize>(row_buffer);
    if (colour_table > max_bi_size) {
        diagnostics::line(diagnostics::Kind::detail, input_path,
                          "an information header of %lu bytes; a logo's colour table must start within %u bytes",
                          static_cast<unsigned long>(colour_table), max_bi_size);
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
                bmp_report::report_cut(picture, input_path, r, msg::read_failed);
                return 1;
            }
        } else {
            if (!bmp_report::next_row(rows, picture, input_path, r, pixel_row, {msg::read_failed, msg::data_damaged})) {
                return 1;
            }
            if (!pack_two_a_byte()) {
                tell_too_many_colours(r);
                return refuse(msg::too_many_colours);
            }
        }
        pack_plane_row(r);
    }
    return 0;
}

}  // namespace logo
