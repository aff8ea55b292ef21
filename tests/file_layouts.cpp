/*
 * Works out, pixel by pixel, what the icon and logo files and the pictures drawn from them should
 * hold, so tests can compare whole files. icon_bit and logo_bit turn a pixel position into a byte
 * and a bit, and both directions go through them: the builders of files set those bits, the
 * builders of pictures read them back in a pixel function handed to make_bmp. A change to either
 * formula therefore moves both directions together. No state is kept between calls.
 */
#include "tests/file_layouts.hpp"

#include <algorithm>

namespace test {

namespace {

// The pictures the converters back write say 72 dots per inch, as pixels per metre.
constexpr std::uint32_t drawn_resolution = 2835;

// Only ever turns a bit on, so the caller must start from zeroed bytes; at() throws if the place
// lies past the end of the file.
void set_bit(Bytes& file, BitPlace place)
{
    file.at(place.byte) |= static_cast<std::uint8_t>(1U << place.bit);
}

}  // namespace

bool is_set(const Bytes& file, BitPlace place)
{
    return (file.at(place.byte) >> place.bit & 1U) != 0;
}

std::optional<IconBit> icon_bit(int x, int sheet_y)
{
    // Negative values must go first: % keeps the sign in C++, so they would give a bit number
    // above 7.
    if (x < 0 || sheet_y < 0 || sheet_y >= 544 || x >= 512) {
        return std::nullopt;
    }
    const auto bit = static_cast<unsigned>(7 - x % 8);
    // Pixel (100, 40) is in band 1, cell 9, right half, row 8: 2304 + 128 + 32 + 0 = byte 2464,
    // bit 3. The last pixel, (511, 511), gives byte 32767, the end of the file.
    if (sheet_y < 512) {
        // Cell 8 * band + x / 64, its left or right half, then the row within the band.
        const int byte =
            256 * (8 * (sheet_y / 32) + x / 64) + 128 * ((x % 64) / 32) + 4 * (sheet_y % 32) + (x % 32) / 8;
        return IconBit{false, {static_cast<std::size_t>(byte), bit}};
    }
    // Eight icons of 32 x 32 side by side, 128 bytes each: (40, 514) gives 128 + 8 + 1 = byte 137,
    // bit 7.
    if (x < 256) {
        const int byte = 128 * (x / 32) + 4 * (sheet_y - 512) + (x % 32) / 8;
        return IconBit{true, {static_cast<std::size_t>(byte), bit}};
    }
    return std::nullopt;
}

IconFiles expected_icon_files(const Pixel& pixel, int height)
{
    IconFiles files{Bytes(system_icon_file.size, 0), Bytes(boot_icon_file.size, 0)};
    for (int sheet_y = 0; sheet_y < 544; ++sheet_y) {
        for (int x = 0; x < 512; ++x) {
            const std::optional<IconBit> at = icon_bit(x, sheet_y);
            // Sheet row 0 is picture row height - 544, so in a picture of 600 rows the top 56 are
            // never asked for.
            if (at && pixel(x, sheet_y + height - 544) == 0) {
                set_bit(at->boot ? files.boot_icon : files.system_icon, at->place);
            }
        }
    }
    return files;
}

Bytes expected_icon_sheet(const IconFiles& files)
{
    BmpRecipe recipe;
    // Entries 3 to 255 stay black; no pixel uses them.
    recipe.palette = std::vector<Colour>(256, Colour{0, 0, 0, 0});
    (*recipe.palette)[1] = {0xFF, 0xFF, 0xFF, 0};
    (*recipe.palette)[2] = {0x80, 0x80, 0x80, 0};
    recipe.pixel = [&files](int x, int y) {
        const std::optional<IconBit> at = icon_bit(x, y);
        if (!at) {
            return 2U;
        }
        return is_set(at->boot ? files.boot_icon : files.system_icon, at->place) ? 0U : 1U;
    };
    recipe.pixels_per_metre = drawn_resolution;
    return make_bmp(recipe);
}

BitPlace logo_bit(int x, int y, int plane)
{
    // A row is four planes of 33 bytes (264 / 8) after the 4-byte header. Pixel (10, 2) in plane 1
    // is at 4 + 264 + 33 + 1 = byte 302, bit 5.
    return {static_cast<std::size_t>(4 + 132 * y + 33 * plane + x / 8), static_cast<unsigned>(7 - x % 8)};
}

std::size_t logo_colour(std::size_t c)
{
    return 15232 + 3 * c;
}

Bytes blank_logo()
{
    Bytes file(logo_file.size, 0xFF);
    // Both sizes are stored low byte first: 0x0108 is 264 and 0x0073 is 115.
    file[0] = 0x08;  // width 264
    file[1] = 0x01;
    file[2] = 0x73;  // height 115
    file[3] = 0x00;
    return file;
}

Bytes random_logo(unsigned seed)
{
    Bytes file = blank_logo();
    // The planes take 132 * 115 = 15180 bytes after the header. The bytes between them and the
    // colour table, and those after it, keep the 0xFF of blank_logo.
    const Bytes planes = random_bytes(15184 - 4, seed);
    const Bytes colours = random_bytes(3 * 16, seed + 1000);
    std::copy(planes.begin(), planes.end(), file.begin() + 4);
    std::copy(colours.begin(), colours.end(), file.begin() + static_cast<long>(logo_colour(0)));
    return file;
}

Bytes expected_logo(const Pixel& pixel, const std::vector<Colour>& palette)
{
    Bytes file = blank_logo();
    // Cleared because blank_logo leaves them 0xFF and set_bit cannot clear a bit.
    std::fill(file.begin() + 4, file.begin() + 15184, 0);  // the planes
    for (int y = 0; y < 115; ++y) {
        for (int x = 0; x < 264; ++x) {
            const unsigned c = pixel(x, y);
            for (int p = 0; p < 4; ++p) {
                if ((c >> p & 1U) != 0) {
                    set_bit(file, logo_bit(x, y, p));
                }
            }
        }
    }
    for (std::size_t c = 0; c < 16; ++c) {
        const Colour entry = c < palette.size() ? palette[c] : Colour{0, 0, 0, 0};
        file[logo_colour(c)] = entry.blue;
        file[logo_colour(c) + 1] = entry.red;
        file[logo_colour(c) + 2] = entry.green;
    }
    return file;
}

Bytes expected_logo_picture(const Bytes& logo)
{
    std::vector<Colour> palette;
    for (std::size_t c = 0; c < 16; ++c) {
        const std::size_t at = logo_colour(c);
        palette.push_back({logo.at(at), logo.at(at + 2), logo.at(at + 1), 0});
    }
    BmpRecipe recipe = logo_picture(
        [&logo](int x, int y) {
            unsigned c = 0;
            for (int p = 0; p < 4; ++p) {
                // Plane 0 is the lowest bit of the colour index: bits set in planes 0 and 2 alone
                // give colour 5.
                c |= (is_set(logo, logo_bit(x, y, p)) ? 1U : 0U) << p;
            }
            return c;
        },
        palette);
    recipe.pixels_per_metre = drawn_resolution;
    return make_bmp(recipe);
}

BmpRecipe logo_picture(Pixel pixel, std::vector<Colour> palette)
{
    BmpRecipe recipe;
    recipe.width = 264;
    recipe.height = 115;
    recipe.bit_count = 4;
    recipe.palette = std::move(palette);
    recipe.pixel = std::move(pixel);
    return recipe;
}

std::vector<Colour> sixteen_colours()
{
    std::vector<Colour> palette;
    for (unsigned i = 0; i < 16; ++i) {
        // Each channel has its own range, 0x10 to 0x1F for the first and so on, so swapped
        // channels or entries show up in a comparison.
        palette.push_back({static_cast<std::uint8_t>(0x10 + i), static_cast<std::uint8_t>(0x40 + i),
                           static_cast<std::uint8_t>(0x80 + i), static_cast<std::uint8_t>(0xC0 + i)});
    }
    return palette;
}

}  // namespace test
