#include "logo_picture.hpp"

#include <cstddef>
#include <cstdint>

#include "bmp.hpp"
#include "bmp2lgo_messages.hpp"
#include "console.hpp"
#include "logo_file.hpp"

namespace logo {

static_assert(max_bi_size + 4 * palette_entries == bmp::row_buffer_size);

using console::refuse;

int read_logo_picture()
{
    // Colour-table bytes past the end of the header area must read as zero, as in a fresh run.
    row_buffer.fill(0);

    if (!bmp::read_headers_or_report(input_file, row_buffer,
                                     {msg::file_header_short, msg::not_bmp, msg::header_area_short})) {
        return 1;
    }

    if (bmp::le16<bmp::offset::biBitCount>(row_buffer) != picture_bit_count) {
        return refuse(msg::not_16_colours);
    }
    // Run-length rows taken as plain ones would give a meaningless picture.
    if (bmp::le32<bmp::offset::biCompression>(row_buffer) != 0) {
        return refuse(msg::compressed);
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

    // The first row in the file is the bottom row of the picture.
    for (int r = picture_height - 1; r >= 0; --r) {
        if (!bmp::read_row(input_file, row_buffer, pixel_row_bytes)) {
            return refuse(msg::read_failed);
        }
        pack_plane_row(r);
    }
    return 0;
}

}  // namespace logo
