#include "logo/lgo2bmp_draw.hpp"

#include "cli/console.hpp"
#include "cli/diagnostics.hpp"
#include "files/host_files.hpp"
#include "files/input.hpp"
#include "logo/lgo2bmp_messages.hpp"

namespace lgo2bmp {

using namespace logo;

std::array<unsigned char, logo_size> logo_image{};
std::array<unsigned char, std::max(picture_bmp_size, picture_png_size)> picture_file{};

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

    // Each 4 bytes of picture row r (0 = top) hold the 8 pixels of byte column k of
    // the four plane lines, the left pixel in the high nibble.
    for (std::size_t r = 0; r < picture_height; ++r) {
        unsigned char* row = file.row(static_cast<int>(r));
        for (std::size_t k = 0; k < plane_line_bytes; ++k) {
            for (unsigned i = 0; i < 8; ++i) {
                unsigned index = 0;
                for (std::size_t p = 0; p < plane_count; ++p) {
                    index |= (logo_image[plane_byte_offset(plane_row_bytes * r + k, p)] >> (7 - i) & 1U) << p;
                }
                unsigned char& pair = row[4 * k + i / 2];
                pair = static_cast<unsigned char>(i % 2 == 0 ? index << 4 : pair | index);
            }
        }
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
