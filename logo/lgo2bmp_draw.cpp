#include "logo/lgo2bmp_draw.hpp"

#include "cli/console.hpp"
#include "cli/diagnostics.hpp"
#include "files/host_files.hpp"
#include "files/input.hpp"
#include "logo/lgo2bmp_messages.hpp"

namespace lgo2bmp {

using namespace logo;

std::array<unsigned char, logo_size> logo_image{};
std::array<unsigned char, picture_bmp_size> picture_bmp{};
std::array<unsigned char, picture_png_size> picture_png{};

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

void draw_picture()
{
    bmp::put_headers(picture_bmp.data(), picture_width, picture_height, picture_bit_count, palette_entries);
    for (std::size_t i = 0; i < palette_entries; ++i) {
        unsigned char* entry = picture_bmp.data() + bmp::colour_table_offset + 4 * i;
        for (std::size_t j = 0; j < 3; ++j) {
            entry[palette_entry_from_rgbquad[j]] = logo_image[offset::lgPalette + 3 * i + j];
        }
        entry[3] = 0;
    }

    // Picture row r (0 = top) is stored row 114 - r; each 4 bytes of it hold the 8
    // pixels of byte column k of the four plane lines, the left pixel in the high nibble.
    for (std::size_t r = 0; r < picture_height; ++r) {
        unsigned char* row = picture_bmp.data() + pixels_offset + pixel_row_bytes * (picture_height - 1 - r);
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
    }
}

}  // namespace lgo2bmp
