#include "icon/icn2bmp_draw.hpp"

#include <cstring>

#include "cli/console.hpp"
#include "files/host_files.hpp"
#include "files/input.hpp"
#include "files/output.hpp"
#include "icon/icn2bmp_messages.hpp"

namespace icn2bmp {

std::array<unsigned char, icon::system_icon_size> system_icon_image{};
std::array<unsigned char, icon::boot_icon_size> boot_icon_image{};
std::array<unsigned char, sheet_bmp_size> sheet_bmp{};
std::array<unsigned char, sheet_png_size> sheet_png{};

namespace {

// The 8 pixels of each byte value, bit 7 first.
using PixelGroup = std::array<unsigned char, 8>;
constexpr std::array<PixelGroup, 256> pixels_of_byte = [] {
    std::array<PixelGroup, 256> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) {
        for (unsigned i = 0; i < 8; ++i) {
            table[byte][i] = (byte >> (7 - i) & 1U) != 0 ? ink : paper;
        }
    }
    return table;
}();

// Sets the 8 pixels of `row` from pixel_offset on from one byte.
void unpack_byte(unsigned char* row, std::size_t pixel_offset, unsigned char byte)
{
    std::memcpy(row + pixel_offset, pixels_of_byte[byte].data(), PixelGroup{}.size());
}

// Sheet row Y as stored in the BMP: bottom row first.
unsigned char* sheet_row(int sheet_y)
{
    return sheet_bmp.data() + pixels_offset +
           std::size_t{icon::sheet_columns} * static_cast<std::size_t>(icon::sheet_rows - 1 - sheet_y);
}

}  // namespace

int read_icon_files(const char* sheet_path)
{
    // Read under the shared lock bmp2icn puts the pair in place under, so that both
    // files come from one run.
    const std::array<const char*, 2> names{host_files::system_icons, host_files::boot_icons};
    if (!output::lock_for_reading(names)) {
        console::print_message(msg::system_input_open_failed);
        return console::refuse(msg::boot_input_open_failed);
    }
    int result =
        input::read_whole(host_files::system_icons, system_icon_image, msg::system_input_open_failed, sheet_path);
    if (result == 0) {
        result = input::read_whole(host_files::boot_icons, boot_icon_image, msg::boot_input_open_failed, sheet_path);
    }
    output::unlock_after_reading();
    return result;
}

void draw_sheet()
{
    bmp::put_headers(sheet_bmp.data(), icon::sheet_columns, icon::sheet_rows, bit_count, colours);
    unsigned char* table = sheet_bmp.data() + bmp::colour_table_offset;  // blue, green, red, reserved
    for (std::size_t i = 0; i < 4 * colours; ++i) {
        table[i] = 0;
    }
    for (std::size_t c = 0; c < 3; ++c) {
        table[4 * paper + c] = 0xFF;
        table[4 * unused + c] = 0x80;
    }

    for (int b = 0; b < icon::bands; ++b) {
        for (int t = 0; t < icon::cell_size; ++t) {
            unsigned char* row = sheet_row(icon::cell_size * b + t);
            icon::for_each_system_row_byte(b, t, [&](std::size_t pixels, std::size_t image) {
                unpack_byte(row, pixels, system_icon_image[image]);
            });
        }
    }
    constexpr std::size_t boot_columns = std::size_t{icon::cell_size} * icon::boot_icons;
    for (int t = 0; t < icon::cell_size; ++t) {
        unsigned char* row = sheet_row(icon::bands * icon::cell_size + t);
        icon::for_each_boot_row_byte(
            t, [&](std::size_t pixels, std::size_t image) { unpack_byte(row, pixels, boot_icon_image[image]); });
        for (std::size_t x = boot_columns; x < std::size_t{icon::sheet_columns}; ++x) {
            row[x] = unused;
        }
    }
}

}  // namespace icn2bmp
