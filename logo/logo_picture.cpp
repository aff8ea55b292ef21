#include "logo/logo_picture.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "bmp/bmp.hpp"
#include "bmp/bmp_rows.hpp"
#include "cli/bmp_report.hpp"
#include "cli/console.hpp"
#include "cli/diagnostics.hpp"
#include "cli/png_report.hpp"
#include "files/input.hpp"
#include "logo/bmp2lgo_messages.hpp"
#include "logo/logo_packing.hpp"
#include "logo/logo_report.hpp"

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

// Numbers the colours of colour_row in colour_numbers row r by the order they were
// first read; false at a 17th colour, whose column is then `at`.
bool number_by_reading(Colours& colours, int r, std::size_t& at)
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
                    at = x;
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

// 0xRRGGBB colours into lgPalette, whose entries are blue, red, green.
void put_palette(const std::array<std::uint32_t, palette_entries>& palette)
{
    for (std::size_t i = 0; i < palette_entries; ++i) {
        const std::uint32_t c = palette[i];
        logo_image[offset::lgPalette + 3 * i] = static_cast<unsigned char>(c & 0xFF);
        logo_image[offset::lgPalette + 3 * i + 1] = static_cast<unsigned char>(c >> 16 & 0xFF);
        logo_image[offset::lgPalette + 3 * i + 2] = static_cast<unsigned char>(c >> 8 & 0xFF);
    }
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
    put_palette(palette);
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
    const bmp_report::RowMessages say{text::read_failed, text::data_damaged};
    Colours colours;
    // Once a 17th colour is read: the first colours of the rows read, up to the 17th.
    std::optional<FirstColours> too_many;
    for (int i = 0; i < picture_height; ++i) {
        const int r = depth.top_down ? i : picture_height - 1 - i;
        if (plain_four_bits) {
            if (!bmp_report::row_ok(rows, rows.next_packed_row(row_buffer), picture, input_path, r, say)) {
                return 1;
            }
        } else if (true_colour) {
            const bmp::RowResult got = rows.next_row(colour_row);
            if (got != bmp::RowResult::ok && too_many) {
                rows.finish();
                break;  // a 17th colour is known among the rows read: that refusal comes first
            }
            if (!bmp_report::row_ok(rows, got, picture, input_path, r, say)) {
                return 1;
            }
            if (rows.transparency_began()) {
                // Every row before was transparent: white paper.
                too_many.reset();
                colours = {};
                if (i > 0) {
                    colours.seen[colours.count++] = 0xFFFFFF;
                    for (auto& row : colour_numbers) {
                        row.fill(0);
                    }
                }
            }
            if (too_many) {
                too_many = depth.top_down ? joined(*too_many, first_of_row(r)) : joined(first_of_row(r), *too_many);
                continue;
            }
            std::size_t at = 0;
            if (!number_by_reading(colours, r, at)) {
                // The rows read so far are those from the top, or those from the bottom.
                const FirstColours read = depth.top_down ? first_of_numbered(colours, 0, r)
                                                         : first_of_numbered(colours, r + 1, picture_height);
                too_many = depth.top_down ? joined(read, first_of_row(r)) : joined(first_of_row(r), read);
            }
            continue;
        } else {
            if (!bmp_report::row_ok(rows, rows.next_row(pixel_row), picture, input_path, r, say)) {
                return 1;
            }
            if (!pack_two_a_byte()) {
                tell_too_many_colours(r);
                return refuse(msg::too_many_colours);
            }
        }
        pack_plane_row(r);
    }
    if (too_many) {
        tell_seventeenth_colour(too_many->first[palette_entries]);
        return refuse(msg::too_many_colours);
    }
    if (true_colour) {
        pack_true_colour(colours);
    }
    return 0;
}

void put_size()
{
    logo_image[offset::lgWidth] = picture_width & 0xFF;
    logo_image[offset::lgWidth + 1] = picture_width >> 8;
    logo_image[offset::lgHeight] = picture_height & 0xFF;
    logo_image[offset::lgHeight + 1] = picture_height >> 8;
}

// A PNG logo's colour indices, kept until every row is in: a picture of colour
// indices all below 16 is taken by them, as a colour-table BMP is.
std::array<std::array<unsigned char, picture_width>, picture_height> png_indices;

// The palette entries, laid on white by their tRNS alpha, into lgPalette (black
// past the palette's last entry), and the indices into the planes.
void pack_indices(const std::array<unsigned char, 4 * palette_entries>& palette_rgba)
{
    std::array<std::uint32_t, palette_entries> palette{};
    bmp::rgba_row_on_white(palette_rgba, palette);
    put_palette(palette);
    for (int r = 0; r < picture_height; ++r) {
        const auto& row = png_indices[static_cast<std::size_t>(r)];
        for (std::size_t k = 0; k < pixel_row_bytes; ++k) {
            row_buffer[k] = static_cast<unsigned char>(row[2 * k] << 4 | row[2 * k + 1]);
        }
        pack_plane_row(r);
    }
}

// A PNG logo, after its transparency is laid on white: of colour indices all below
// 16, read by them (colour number = palette entry); else by its colours, numbered in
// the order they first appear from the top-left pixel.
int read_png_logo(std::FILE* picture)
{
    const png_report::Messages say{text::read_failed, text::data_damaged};
    const std::optional<png::Header> header =
        png_report::begin(picture, input_path, input::regular_file_size(picture), say);
    if (!header) {
        return 1;
    }
    if (header->width != picture_width || header->height != picture_height) {
        tell_size(static_cast<std::int32_t>(header->width), static_cast<std::int32_t>(header->height));
        return refuse(header->width != picture_width ? msg::width_wrong : msg::height_wrong);
    }
    if (!png_report::use_columns(picture_width, picture_height, say)) {
        return 1;
    }
    put_size();
    const bool indexed = header->colour_type == png::colour_type::palette;
    unsigned seen = 0;  // the indices used, ORed together
    Colours colours;
    std::optional<FirstColours> too_many;
    std::uint64_t transparent = 0;
    for (int r = 0; r < picture_height; ++r) {
        const unsigned char* indices = nullptr;
        const unsigned char* const rgba = png_report::next_row(say, indexed ? &indices : nullptr);
        if (rgba == nullptr) {
            return 1;
        }
        transparent += bmp::rgba_row_on_white({rgba, 4 * colour_row.size()}, colour_row);
        if (indexed) {
            auto& row = png_indices[static_cast<std::size_t>(r)];
            for (std::size_t x = 0; x < row.size(); ++x) {
                const unsigned index = indices[x];
                seen |= index;
                row[x] = static_cast<unsigned char>(index);
            }
        }
        if (too_many) {
            too_many = joined(*too_many, first_of_row(r));
            continue;
        }
        std::size_t at = 0;
        if (!number_by_reading(colours, r, at)) {
            too_many = joined(first_of_numbered(colours, 0, r), first_of_row(r));
        }
    }
    if (!png_report::finish(say)) {
        return 1;
    }
    if (indexed && seen <= max_index) {
        std::array<unsigned char, 4 * palette_entries> palette_rgba{};
        std::copy_n(png_report::palette().begin(), palette_rgba.size(), palette_rgba.begin());
        // Entries the palette does not hold are black, as a BMP's cut-off colour table reads.
        for (auto i = static_cast<std::size_t>(header->palette_entries); i < palette_entries; ++i) {
            palette_rgba[4 * i + 3] = 0xFF;
        }
        pack_indices(palette_rgba);
    } else if (too_many) {
        tell_seventeenth_colour(too_many->first[palette_entries]);
        return refuse(msg::too_many_colours);
    } else {
        pack_true_colour(colours);
    }
    tell_transparent(transparent);
    return 0;
}

}  // namespace

int read_logo_picture(std::FILE* picture)
{
    // Colour-table bytes past the end of the header area must read as zero, as in a fresh run.
    row_buffer.fill(0);
    picture_is_png = png_report::begins_as_png(picture);
    if (picture_is_png) {
        return read_png_logo(picture);
    }

    const std::optional<bmp_report::Depth> depth =
        bmp_report::read_headers(picture, input_path, input::regular_file_size(picture), row_buffer,
                                 {text::file_header_short, text::not_bmp, text::header_area_short, msg::not_16_colours,
                                  text::compressed, text::data_damaged});
    if (!depth) {
        return 1;
    }
    const std::int32_t width = depth->width;
    const std::int32_t height = depth->height;
    if (width != picture_width || height != picture_height) {
        tell_size(width, height);
        return refuse(width != picture_width ? msg::width_wrong : msg::height_wrong);
    }
    const bool true_colour = !bmp::is_palette_depth(depth->bit_count);
    const std::size_t colour_table = depth->colour_table;
    if (!true_colour && colour_table > max_bi_size) {
        diagnostics::line(diagnostics::Kind::detail, input_path,
                          "an information header of %lu bytes; a logo's colour table must start within %u bytes",
                          static_cast<unsigned long>(depth->info_size), max_bi_size);
        return refuse(text::not_bmp);
    }

    put_size();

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
    // A plain 4-bit row is taken as it is stored into row_buffer; a row of
    // other indices is decoded into pixel_row, and the first row with an index
    // above 15 refuses the picture; a true-colour row is numbered into
    // colour_numbers, and the first row with a 17th colour refuses it.
    bmp::RowDecoder rows(picture, {picture_width, depth->bit_count, depth->coding, depth->masks}, input_block,
                         depth->pixel_bytes);
    const int result = read_rows(picture, rows, *depth);
    rows.finish();  // the input then stands right after the last byte used, whatever the result
    if (result == 0 && true_colour) {
        tell_transparent(rows.transparent_pixels());
    }
    return result;
}

}  // namespace logo
