#include "logo/lgo2bmp_draw.hpp"

#include <cstdint>

#include "cli/console.hpp"
#include "cli/diagnostics.hpp"
#include "files/host_files.hpp"
#include "files/input.hpp"
#include "logo/lgo2bmp_messages.hpp"

namespace lgo2bmp {

using namespace logo;

std::array<unsigned char, logo_size> logo_image{};
std::array<unsigned char, std::max(picture_bmp_size, picture_png_size)> picture_file{};

// draw_picture places rows by this sum, so equality makes the top picture row, stored last, end
// exactly at the array's end: 118 + 132 * 115 = 15298.
static_assert(picture_bmp_size == pixels_offset + pixel_row_bytes * picture_height);

int read_logo_file(const char* picture_path)
{
    if (input::read_whole(host_files::logo, logo_image, text::input_open_failed, picture_path) != 0) {
        return 1;
    }
    const int width = logo_image[offset::lgWidth] | logo_image[offset::lgWidth + 1] << 8;
    const int height = logo_image[offset::lgHeight] | logo_image[offset::lgHeight + 1] << 8;
    if (width != picture_width || height != picture_height) {
        diagnostics::line(diagnostics::Kind::detail, host_files::logo,
                          "its size header says %d x %d; a logo file says %d x %d (bytes %02X %02X %02X %02X)", width,
                          height, picture_width, picture_height, picture_width & 0xFF, picture_width >> 8,
                          picture_height & 0xFF, picture_height >> 8);
        return console::refuse(msg::not_logo);
    }
    return 0;
}

namespace {

// A plane byte's 8 bits spread to the lowest bit of the 8 pixels' nibbles of 4 bytes,
// the left pixel (bit 7) in the high nibble of the first byte; byte j of the 4 is
// bits 8j to 8j + 7.  A pixel's index has plane p in its bit p.
constexpr std::array<std::uint32_t, 256> spread = [] {
    std::array<std::uint32_t, 256> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) {
        for (unsigned i = 0; i < 8; ++i) {
            const unsigned shift = 8 * (i / 2) + (i % 2 == 0 ? 4 : 0);
            table[byte] |= static_cast<std::uint32_t>(byte >> (7 - i) & 1U) << shift;
        }
    }
    return table;
}();

// Picture row r (0 = top): each 4 bytes of it hold the 8 pixels of byte column k of
// the four plane lines.
void make_row(std::size_t r, unsigned char* row)
{
    static_assert(plane_count == 4);
    for (std::size_t k = 0; k < plane_line_bytes; ++k) {
        const std::size_t at = plane_row_bytes * r + k;
        const std::uint32_t four =
            spread[logo_image[plane_byte_offset(at, 0)]] | spread[logo_image[plane_byte_offset(at, 1)]] << 1 |
            spread[logo_image[plane_byte_offset(at, 2)]] << 2 | spread[logo_image[plane_byte_offset(at, 3)]] << 3;
        for (unsigned j = 0; j < 4; ++j) {
            row[4 * k + j] = static_cast<unsigned char>(four >> (8 * j));
        }
    }
}

// The logo drawn into `file` (a bmp::PaletteFile or a png::PaletteFile), row by row
// from the top, each row whole.
template <typename File>
std::span<const unsigned char> draw_into(File file)
{
    for (std::size_t i = 0; i < palette_entries; ++i) {
        const unsigned char* rgb = logo_image.data() + offset::lgPalette + 3 * i;
        std::array<unsigned char, 3> quad{};  // blue, green, red, as a BMP's colour table holds them
        for (std::size_t j = 0; j < 3; ++j) {
            quad[palette_entry_from_rgbquad[j]] = rgb[j];
        }
        file.colour(static_cast<int>(i), quad[2], quad[1], quad[0]);
    }

    for (std::size_t r = 0; r < picture_height; ++r) {
        make_row(r, file.row(static_cast<int>(r)));
        file.row_done(static_cast<int>(r));
    }
    return std::span<const unsigned char>(picture_file).first(file.finish());
}

}  // namespace

std::span<const unsigned char> draw_picture(destination::Form form)
{
    constexpr int width = picture_width;
    constexpr int height = picture_height;
    constexpr int bits = picture_bit_count;
    constexpr int colours = palette_entries;
    return form == destination::Form::png ? draw_into(png::PaletteFile(picture_file, width, height, bits, colours))
                                          : draw_into(bmp::PaletteFile(picture_file, width, height, bits, colours));
}

}  // namespace lgo2bmp
