/*
 * Turns the two one-bit icon files back into a sheet of one colour index a pixel. read_icon_files
 * must succeed first, as it fills the two images that draw_sheet unpacks; images left zeroed would
 * draw as blank paper. The drawing code is one template for both picture forms, and the walk from
 * pixel to image byte comes from the icon layout. The span returned points into sheet_file, so the
 * next drawing overwrites it.
 */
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
std::array<unsigned char, std::max(sheet_bmp_size, sheet_png_size)> sheet_file{};

namespace {

// The 8 pixels of each byte value, bit 7 first.
using PixelGroup = std::array<unsigned char, 8>;
// Built at compile time. Byte 0x81, for example, gives ink, six times paper, then ink: the indices
// 0 1 1 1 1 1 1 0.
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

// The sheet drawn into `file` (a bmp::PaletteFile or a png::PaletteFile), row by
// row from the top, each row whole.
template <typename File>
std::span<const unsigned char> draw_into(File file)
{
    // Ink gets no call here, so index 0 keeps the colour the file object starts it with.
    file.colour(paper, 0xFF, 0xFF, 0xFF);
    file.colour(unused, 0x80, 0x80, 0x80);

    for (int b = 0; b < icon::bands; ++b) {
        for (int t = 0; t < icon::cell_size; ++t) {
            const int y = icon::cell_size * b + t;
            unsigned char* row = file.row(y);
            icon::for_each_system_row_byte(b, t, [&](std::size_t pixels, std::size_t image) {
                unpack_byte(row, pixels, system_icon_image[image]);
            });
            file.row_done(y);
        }
    }
    constexpr std::size_t boot_columns = std::size_t{icon::cell_size} * icon::boot_icons;
    for (int t = 0; t < icon::cell_size; ++t) {
        const int y = icon::bands * icon::cell_size + t;
        unsigned char* row = file.row(y);
        icon::for_each_boot_row_byte(
            t, [&](std::size_t pixels, std::size_t image) { unpack_byte(row, pixels, boot_icon_image[image]); });
        // The eight boot icons fill columns 0 to 255 only. Without this the other 256 would keep
        // whatever the row held, and a 0 there would show as ink.
        std::memset(row + boot_columns, unused, std::size_t{icon::sheet_columns} - boot_columns);
        file.row_done(y);
    }
    // sheet_file is sized for the larger of the two forms, so the span is cut to the length
    // finish() reports.
    return std::span<const unsigned char>(sheet_file).first(file.finish());
}

}  // namespace

int read_icon_files(const char* sheet_path)
{
    // Read under the shared lock bmp2icn puts the pair in place under, so that both
    // files come from one run.
    const std::array<const char*, 2> names{host_files::system_icons, host_files::boot_icons};
    // Without the lock neither file is read, so the messages for both are printed.
    if (!output::lock_for_reading(names)) {
        console::print_message(msg::system_input_open_failed);
        return console::refuse(msg::boot_input_open_failed);
    }
    int result =
        input::read_whole(host_files::system_icons, system_icon_image, msg::system_input_open_failed, sheet_path);
    if (result == 0) {
        result = input::read_whole(host_files::boot_icons, boot_icon_image, msg::boot_input_open_failed, sheet_path);
    }
    // Reached after a failed read too, which is why the result is kept instead of returned early.
    output::unlock_after_reading();
    return result;
}

std::span<const unsigned char> draw_sheet(destination::Form form)
{
    // 17 strips of 32 rows make 544; with more sheet rows than that, draw_into would leave some
    // undrawn.
    static_assert(icon::sheet_rows == (icon::bands + 1) * icon::cell_size);
    constexpr int width = icon::sheet_columns;
    constexpr int height = icon::sheet_rows;
    return form == destination::Form::png ? draw_into(png::PaletteFile(sheet_file, width, height, bit_count, colours))
                                          : draw_into(bmp::PaletteFile(sheet_file, width, height, bit_count, colours));
}

}  // namespace icn2bmp
