/*
 * Turns a logo file back into a 16-colour BMP held in memory. The reader fills logo_image and
 * checks its size fields; the builder takes its colours and pixels from that buffer alone, so it
 * has to run after a read that returned 0. It puts the palette back in BMP order and gathers each
 * pixel's plane bits into one 4-bit index.
 */
#include "logo_preview.hpp"

#include <cstdio>

#include "bmp.hpp"
#include "lgo2bmp_messages.hpp"

namespace logo_preview {

using namespace logo;

std::array<unsigned char, logo_size> logo_image{};
std::array<unsigned char, preview_size> preview_image{};

static_assert(preview_size == pixels_offset + pixel_row_bytes * picture_height);

int read_logo_file()
{
    std::FILE* file = std::fopen(logo_file_name, "rb");
    if (file == nullptr) {
        return bmp::refuse(msg::input_open_failed);
    }
    const bool whole = std::fread(logo_image.data(), 1, logo_image.size(), file) == logo_image.size();
    std::fclose(file);
    if (!whole) {
        return bmp::refuse(msg::read_failed);
    }
    // Sizes are stored low byte first: 264 is the bytes 8 and 1, and 8 | 1 << 8 gives 264 again.
    const int width = logo_image[lg_width] | logo_image[lg_width + 1] << 8;
    const int height = logo_image[lg_height] | logo_image[lg_height + 1] << 8;
    if (width != picture_width || height != picture_height) {
        return bmp::refuse(msg::not_logo);
    }
    return 0;
}

void build_preview()
{
    bmp::put_headers(preview_image.data(), picture_width, picture_height, planes, palette_entries);
    for (std::size_t i = 0; i < palette_entries; ++i) {
        unsigned char* entry = preview_image.data() + colour_table + 4 * i;
        for (std::size_t j = 0; j < 3; ++j) {
            // The index table is applied to the target here, so the logo's second byte, red, lands
            // in the entry's third.
            entry[palette_entry_from_rgbquad[j]] = logo_image[lg_palette + 3 * i + j];
        }
        entry[3] = 0;
    }

    // Picture row r (0 = top) is stored row 114 - r; each 4 bytes of it hold the 8
    // pixels of byte column k of the four plane lines, the left pixel in the high nibble.
    for (std::size_t r = 0; r < picture_height; ++r) {
        unsigned char* row = preview_image.data() + pixels_offset + pixel_row_bytes * (picture_height - 1 - r);
        for (std::size_t k = 0; k < plane_line_bytes; ++k) {
            for (unsigned i = 0; i < 8; ++i) {
                unsigned index = 0;
                for (std::size_t p = 0; p < planes; ++p) {
                    // Plane p supplies bit p of the index, and bit 7 is the leftmost pixel: set
                    // bits in planes 0 and 2 alone make index 5.
                    index |= (logo_image[plane_byte_offset(plane_row_bytes * r + k, p)] >> (7 - i) & 1U) << p;
                }
                unsigned char& pair = row[4 * k + i / 2];
                // The even pixel assigns the whole byte, dropping what an earlier build left
                // there, so it must come before the odd one.
                pair = static_cast<unsigned char>(i % 2 == 0 ? index << 4 : pair | index);
            }
        }
    }
}

}  // namespace logo_preview
