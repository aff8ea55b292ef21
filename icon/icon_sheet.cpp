#include "icon_sheet.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "bmp.hpp"
#include "bmp2icn_messages.hpp"
#include "console.hpp"
#include "icon_files.hpp"

namespace icon {

static_assert(std::size_t{max_width} <= bmp::row_buffer_size);

using console::refuse;

int read_icon_sheet()
{
    // Bytes that no read reaches must read as zero, as in a fresh run: a header
    // area that stops short of biBitCount leaves it 0.
    row_buffer.fill(0);

    if (!bmp::read_headers_or_report(input_file, row_buffer,
                                     {msg::file_header_short, msg::not_bmp, msg::header_area_short})) {
        return 1;
    }

    if (bmp::le16<bmp::offset::biBitCount>(row_buffer) != 8) {
        return refuse(msg::not_256_colours);
    }
    // Run-length rows taken as plain ones would give meaningless icons.
    if (bmp::le32<bmp::offset::biCompression>(row_buffer) != 0) {
        return refuse(msg::compressed);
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

    // One byte a pixel; every row starts on a 4-byte boundary.
    const auto stride = static_cast<std::size_t>((width + 3) & ~3);

    // Rows come bottom row first: the boot strip, then band 15 up to band 0,
    // each from its bottom row (t = 31) up.  Rows above the 544th are never read.
    for (int t = cell_size - 1; t >= 0; --t) {
        if (!bmp::read_row(input_file, row_buffer, stride)) {
            return refuse(msg::read_failed);
        }
        pack_boot_row(t);
    }
    std::copy_n(system_icon_image.begin(), boot_icon_size, boot_icon_image.begin());

    for (int b = bands - 1; b >= 0; --b) {
        for (int t = cell_size - 1; t >= 0; --t) {
            if (!bmp::read_row(input_file, row_buffer, stride)) {
                return refuse(msg::read_failed);
            }
            pack_system_row(b, t);
        }
    }
    return 0;
}

}  // namespace icon
