#include "logo_picture.hpp"

#include <array>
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
// A stored row of one index a byte fits pixel_row at every palette depth; the
// longest stored row fits the decoder's block.
static_assert(bmp::stored_length(picture_width, 2) <= pixel_row_size);
static_assert(bmp::stored_length(picture_width, 4) <= pixel_row_size);
static_assert(bmp::stored_length(picture_width, 8) <= pixel_row_size);
static_assert(bmp::block_minimum({picture_width, 32, bmp::Coding::plain}) <= bmp::block_size);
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

// The colours of a true-colour picture, in the order they were first read.
struct Colours {
    std::array<std::uint32_t, palette_entries> seen{};
    unsigned count = 0;
};

// Numbers the colours of colour_row in colour_numbers row r by the order they were
// first read; false at a 17th colour.
bool number_by_reading(Colours& colours, int r)
{
    std::array<unsigned char, picture_width>& numbers = colour_numbers[static_cast<std::size_t>(r)];
    std::uint32_t last = 0;
    unsigned last_number = palette_entries;  // none yet
    for (std::size_t x = 0; x < colour_row.size(); ++x) {
        const std::uint32_t c = colour_row[x];
        if (c != last || last_number == palette_entries) {
            unsigned n = 0;
            while (n < colours.count && colours.seen[n] != c) {
                ++n;
            }
            if (n == colours.count) {
                if (colours.count == palette_entries) {
                    return false;
                }
                colours.seen[colours.count++] = c;
            }
            last = c;
            last_number = n;
        }
        numbers[x] = static_cast<unsigned char>(last_number);
    }
    return true;
}

// Once every row is in: the colours numbered by the order they first appear from
// the top-left pixel, row by row, into lgPalette (black past the last one) and the
// planes.
void pack_true_colour(const Colours& colours)
{
    std::array<unsigned char, palette_entries> number{};
    std::array<bool, palette_entries> numbered{};
    unsigned next = 0;
    for (const auto& row : colour_numbers) {
        for (const unsigned char read : row) {
            if (!numbered[read]) {
                numbered[read] = true;
                number[read] = static_cast<unsigned char>(next++);
            }
        }
    }
    std::array<std::uint32_t, palette_entries> palette{};
    for (unsigned read = 0; read < colours.count; ++read) {
        palette[number[read]] = colours.seen[read];
    }
    // The logo's entry is blue, red, green.
    for (std::size_t i = 0; i < palette_entries; ++i) {
        const std::uint32_t c = palette[i];
        logo_image[offset::lgPalette + 3 * i] = static_cast<unsigned char>(c & 0xFF);
        logo_image[offset::lgPalette + 3 * i + 1] = static_cast<unsigned char>(c >> 16 & 0xFF);
        logo_image[offset::lgPalette + 3 * i + 2] = static_cast<unsigned char>(c >> 8 & 0xFF);
    }
    for (int r = 0; r < picture_height; ++r) {
        const std::array<unsigned char, picture_width>& row = colour_numbers[static_cast<std::size_t>(r)];
        for (std::size_t k = 0; k < pixel_row_bytes; ++k) {
            row_buffer[k] = static_cast<unsigned char>(number[row[2 * k]] << 4 | number[row[2 * k + 1]]);
        }
        pack_plane_row(r);
    }
}

// The picture's rows, in the order they are stored, into logo_image: its planes and,
// of true colour, its palette; 0, or 1 after printing why there are none.
int read_rows(std::FILE* picture, bmp::RowDecoder& rows, const bmp_report::Depth& depth)
{
    const bool true_colour = !bmp::is_palette_depth(depth.bit_count);
    const bool plain_four_bits = depth.bit_count == picture_bit_count && depth.coding == bmp::Coding::plain;
    const bmp_report::RowMessages say{msg::read_failed, msg::data_damaged};
    Colours colours;
    for (int i = 0; i < picture_height; ++i) {
        const int r = depth.top_down ? i : picture_height - 1 - i;
        if (plain_four_bits) {
            if (!bmp::read_row(picture, row_buffer, pixel_row_bytes)) {
                return refuse(msg::read_failed);
            }
        } else if (true_colour) {
            if (!bmp_report::row_ok(rows.next_row(colour_row), say)) {
                return 1;
            }
            if (!number_by_reading(colours, r)) {
                return refuse(msg::too_many_colours);
            }
            continue;
        } else {
            if (!bmp_report::row_ok(rows.next_row(pixel_row), say)) {
                return 1;
            }
            if (!pack_two_a_byte()) {
                return refuse(msg::too_many_colours);
            }
        }
        pack_plane_row(r);
    }
    if (true_colour) {
        pack_true_colour(colours);
    }
    return 0;
}

}  // namespace

int read_logo_picture(std::FILE* picture)
{
    // Colour-table bytes past the end of the header area must read as zero, as in a fresh run.
    row_buffer.fill(0);

    const std::optional<bmp_report::Depth> depth =
        bmp_report::read_headers(picture, input::regular_file_size(picture), row_buffer,
                                 {msg::file_header_short, msg::not_bmp, msg::header_area_short, msg::not_16_colours,
                                  msg::compressed, msg::data_damaged});
    if (!depth) {
        return 1;
    }
    if (bmp::le32_signed<bmp::offset::biWidth>(row_buffer) != picture_width) {
        return refuse(msg::width_wrong);
    }
    if (bmp::row_count(bmp::le32_signed<bmp::offset::biHeight>(row_buffer)) != picture_height) {
        return refuse(msg::height_wrong);
    }
    const bool true_colour = !bmp::is_palette_depth(depth->bit_count);
    const std::uint32_t colour_table = bmp::le32<bmp::offset::biSize>(row_buffer);
    if (!true_colour && colour_table > max_bi_size) {
        return refuse(msg::not_bmp);
    }

    logo_image[offset::lgWidth] = picture_width & 0xFF;
    logo_image[offset::lgWidth + 1] = picture_width >> 8;
    logo_image[offset::lgHeight] = picture_height & 0xFF;
    logo_image[offset::lgHeight + 1] = picture_height >> 8;

    // Always 16 entries, whatever biClrUsed says; an entry cut off by bfOffBits
    // reads as zeros.  BMP order is blue, green, red; the logo's blue, red, green.
    if (!true_colour) {
        for (std::size_t i = 0; i < palette_entries; ++i) {
            for (std::size_t j = 0; j < 3; ++j) {
                logo_image[offset::lgPalette + 3 * i + j] =
                    row_buffer[colour_table + 4 * i + palette_entry_from_rgbquad[j]];
            }
        }
    }

    // Rows come bottom row first, or top row first when the height is negative.
    // A plain 4-bit row is read straight into row_buffer in one call; a row of
    // other indices is decoded into pixel_row, and the first row with an index
    // above 15 refuses the picture; a true-colour row is numbered into
    // colour_numbers, and the first row with a 17th colour refuses it.
    bmp::RowDecoder rows(picture, {picture_width, depth->bit_count, depth->coding, depth->masks}, input_block,
                         depth->pixel_bytes);
    const int result = read_rows(picture, rows, *depth);
    rows.finish();  // the input then stands right after the last byte used, whatever the result
    return result;
}

}  // namespace logo
