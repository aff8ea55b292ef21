// Writes the example pictures into the folder given as the only argument:
//   icons.bmp  a 512 x 544 256-colour icon sheet: every system-icon cell shows its
//              number on its left half and a shape on its right half; the boot strip
//              holds eight shapes.  Black (index 0) is what becomes a set bit.
//   logo.bmp   a 264 x 115 16-colour logo picture: a mountain landscape at sunset
//              that uses every one of the 16 colours.
// The files are committed; run this again only when the pictures are to change.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bmp/bmp_write.hpp"

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

// An uncompressed bottom-up BMP with a 40-byte information header.  `index(x, y)`
// gives the colour index of the pixel in column x and row y, counted from the top.
template <typename Index>
std::vector<std::uint8_t> make_bmp(int width, int height, int bits, const std::vector<Rgb>& palette, Index index)
{
    const int colours = static_cast<int>(palette.size());
    const std::size_t stride = bmp::stride(width, bits);
    std::vector<std::uint8_t> out(bmp::file_size(width, height, bits, colours), 0);
    bmp::put_headers(out.data(), width, height, bits, colours);
    std::uint8_t* table = out.data() + bmp::colour_table_offset;
    for (const Rgb& c : palette) {
        *table++ = c.b;
        *table++ = c.g;
        *table++ = c.r;
        *table++ = 0;
    }
    for (int y = height - 1; y >= 0; --y) {
        std::uint8_t* row = table + stride * static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const unsigned v = index(x, y);
            if (bits == 8) {
                row[x] = static_cast<std::uint8_t>(v);
            } else {  // 4 bits, the left pixel in the high nibble
                row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? v << 4 : v);
            }
        }
    }
    return out;
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A 3 x 5 digit font, one row per entry, bit 2 the leftmost column.
constexpr std::array<std::array<unsigned, 5>, 10> digits{{
    {7, 5, 5, 5, 7},
    {2, 6, 2, 2, 7},
    {7, 1, 7, 4, 7},
    {7, 1, 3, 1, 7},
    {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7},
    {7, 1, 1, 2, 2},
    {7, 5, 7, 5, 7},
    {7, 5, 7, 1, 7},
}};

// Whether point (u, v) of a 32 x 32 square (v down) lies on shape k.
bool shape(int k, int u, int v)
{
    const double x = u - 15.5;
    const double y = v - 15.5;
    const double r = std::sqrt(x * x + y * y);
    switch (k % 8) {
    case 0: {  // smiling face
        const bool ring = r > 11.5 && r < 14;
        const bool eye = std::hypot(x + 5, y + 4) < 2.2 || std::hypot(x - 5, y + 4) < 2.2;
        const bool mouth = y > 2 && std::abs(std::hypot(x, y + 1) - 7.5) < 1.1;
        return ring || eye || mouth;
    }
    case 1: {  // heart
        const double hx = x / 12.0;
        const double hy = -(y + 1) / 12.0;
        const double a = hx * hx + hy * hy - 1;
        return a * a * a - hx * hx * hy * hy * hy <= 0;
    }
    case 2: {  // five-pointed star, one point straight up
        const double t = std::atan2(y, x) + 1.5707963;
        const double lobe = (1 + std::cos(5 * t)) / 2;
        return r < 5 + 9 * lobe * lobe;
    }
    case 3:  // house
        return (v >= 16 && v <= 28 && u >= 7 && u <= 24 && !(u >= 13 && u <= 18 && v >= 21)) ||
               (v >= 3 && v < 16 && std::abs(x) <= (v - 3) * 1.1 + 1);
    case 4:  // diamond
        return std::abs(x) + std::abs(y) <= 13;
    case 5:  // ring
        return r > 8 && r < 13;
    case 6:  // plus
        return (std::abs(x) < 3 && std::abs(y) < 13) || (std::abs(y) < 3 && std::abs(x) < 13);
    default:  // arrow pointing up
        return (v >= 14 && v <= 28 && std::abs(x) < 3.5) || (v >= 3 && v < 14 && std::abs(x) <= (v - 3) + 0.5);
    }
}

// Whether point (u, v) of a 32 x 32 square shows digit row text for `number`.
bool number_pixel(int number, int u, int v)
{
    const std::string text = std::to_string(number);
    constexpr int scale = 2;
    const int width = static_cast<int>(text.size()) * 4 * scale - scale;
    const int left = (32 - width) / 2;
    const int top = (32 - 5 * scale) / 2;
    const int cu = u - left;
    const int cv = (v - top) / scale;
    if (cu < 0 || cu >= width || v < top || cv >= 5) {
        return false;
    }
    const int glyph = cu / (4 * scale);
    const int column = cu % (4 * scale) / scale;
    if (column == 3) {
        return false;
    }
    const unsigned row =
        digits[static_cast<std::size_t>(text[static_cast<std::size_t>(glyph)] - '0')][static_cast<std::size_t>(cv)];
    return (row >> (2 - column) & 1U) != 0;
}

constexpr unsigned black = 0;
constexpr unsigned grid = 1;
constexpr unsigned unused = 2;
constexpr unsigned paper = 255;

unsigned sheet_pixel(int x, int y)
{
    if (y >= 512) {  // boot strip
        if (x >= 256) {
            return (x + y) % 8 < 4 ? unused : paper;
        }
        return shape(x / 32, x % 32, y - 512) ? black : paper;
    }
    const int u = x % 64;
    const int v = y % 32;
    const int cell = y / 32 * 8 + x / 64;
    if (u == 0 || v == 0) {
        return grid;  // a guide for whoever draws; not black, so it becomes 0 bits
    }
    return (u < 32 ? number_pixel(cell, u, v) : shape(cell, u - 32, v)) ? black : paper;
}

std::vector<Rgb> sheet_palette()
{
    std::vector<Rgb> palette(256);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const auto level = static_cast<std::uint8_t>(i);
        palette[i] = {level, level, level};
    }
    palette[grid] = {0x9C, 0xC8, 0xF0};
    palette[unused] = {0xF0, 0xB0, 0xB0};
    return palette;
}

// The logo's colours, by index.
enum : unsigned {
    ink,
    night,
    sky,
    haze,
    horizon,
    sun,
    orange,
    red,
    rock,
    stone,
    snow,
    pine,
    grass,
    meadow,
    water,
    flag
};

std::vector<Rgb> logo_palette()
{
    return {{0x00, 0x00, 0x00}, {0x1A, 0x1F, 0x4D}, {0x3A, 0x4F, 0x9A}, {0x8A, 0x6F, 0xB8},
            {0xF2, 0xB8, 0x8C}, {0xFF, 0xE6, 0x4D}, {0xFF, 0x99, 0x22}, {0xD9, 0x3A, 0x2B},
            {0x4A, 0x44, 0x52}, {0x7D, 0x77, 0x85}, {0xFF, 0xFF, 0xFF}, {0x1E, 0x4D, 0x2B},
            {0x3C, 0x8C, 0x3A}, {0x9C, 0xCC, 0x5A}, {0x2A, 0x7A, 0x9A}, {0xC0, 0x2A, 0xC0}};
}

unsigned logo_pixel(int x, int y)
{
    if (x == 0 || y == 0 || x == 263 || y == 114) {
        return ink;
    }
    const double sun_r = std::hypot(x - 190.0, y - 52.0);
    // Mountains: two peaks; snow above a line below each top.
    const double peak1 = 22 + std::abs(x - 70) * 0.9;
    const double peak2 = 34 + std::abs(x - 135) * 1.1;
    const double ridge = std::min(peak1, peak2);
    const bool first = peak1 <= peak2;
    const double hill = 78 + 6 * std::sin(x / 17.0);
    if (y >= 92) {  // the lake, with the sun's reflection
        return std::abs(x - 190) < 14 - (y - 92) / 2 && y % 3 == 0 ? sun : water;
    }
    if (y >= hill) {
        if (y >= 88) {
            return meadow;
        }
        return x % 9 < 4 && y < hill + 6 ? pine : grass;
    }
    if (x >= 69 && x <= 70 && y >= 12 && y < 22) {
        return ink;  // flag pole on the higher peak
    }
    if (x > 70 && x <= 78 && y >= 12 && y < 17) {
        return flag;
    }
    if (y >= ridge) {
        if (y < ridge + 8 && y < (first ? 36 : 48)) {
            return snow;
        }
        return (first ? x < 70 : x < 135) ? rock : stone;
    }
    if (sun_r < 13) {
        return sun;
    }
    if (sun_r < 17) {
        return orange;
    }
    if (sun_r < 20) {
        return red;
    }
    return y < 15 ? night : y < 32 ? sky : y < 52 ? haze : horizon;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make_examples FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    if (!write_file(folder + "/icons.bmp", make_bmp(512, 544, 8, sheet_palette(), sheet_pixel))) {
        std::perror("icons.bmp");
        return 1;
    }
    if (!write_file(folder + "/logo.bmp", make_bmp(264, 115, 4, logo_palette(), logo_pixel))) {
        std::perror("logo.bmp");
        return 1;
    }
    return 0;
}
