// Pictures saved by real writers of BMP files: ImageMagick, GraphicsMagick, netpbm
// and Pillow, each the way its users save, from pictures of 2, 16 and 40 colours.
// The writers choose the depth and the coding themselves (1, 4 or 8 bits, RLE8);
// each file's own colour table tells which index every pixel got, and both
// programs' files are checked against the per-pixel layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cases.hpp"
#include "file_layouts.hpp"

namespace {

namespace fs = std::filesystem;
using test::Bytes;

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Black first; two colours are black and white, more are all different.
std::vector<Rgb> colours(unsigned count)
{
    std::vector<Rgb> c{{0, 0, 0}};
    if (count == 2) {
        c.push_back({255, 255, 255});
        return c;
    }
    for (unsigned i = 1; i < count; ++i) {
        c.push_back({static_cast<std::uint8_t>(i * 6), static_cast<std::uint8_t>(255 - i * 5),
                     static_cast<std::uint8_t>(i * 91 % 256)});
    }
    return c;
}

unsigned sheet_index(int x, int y, unsigned count)
{
    return static_cast<unsigned>(x * 7 + y * 3 + x * y / 5) % count;
}

unsigned logo_index(int x, int y, unsigned count)
{
    return static_cast<unsigned>(x / 3 + y + x * y / 17) % count;
}

struct Source {
    int width, height;
    unsigned count;
    unsigned (*index)(int, int, unsigned);

    Rgb colour(int x, int y) const { return colours(count).at(index(x, y, count)); }
};

// A binary PPM of the source picture.
Bytes ppm(const Source& source)
{
    const std::string head = "P6 " + std::to_string(source.width) + " " + std::to_string(source.height) + " 255\n";
    Bytes bytes(head.begin(), head.end());
    const std::vector<Rgb> palette = colours(source.count);
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const Rgb c = palette.at(source.index(x, y, source.count));
            bytes.insert(bytes.end(), {c.r, c.g, c.b});
        }
    }
    return bytes;
}

// The colour-table entries a file holds between its information header and bfOffBits.
std::vector<test::Colour> colour_table(const Bytes& file)
{
    std::vector<test::Colour> table;
    const std::size_t off_bits = test::le(file, 10, 4);
    for (std::size_t at = 14 + test::le(file, 14, 4); at + 4 <= off_bits; at += 4) {
        table.push_back({file.at(at), file.at(at + 1), file.at(at + 2), file.at(at + 3)});
    }
    return table;
}

// Which index of the file's colour table a source pixel got: the first entry of its colour.
std::function<unsigned(int, int)> indices_in(const Bytes& file, const Source& source)
{
    const std::vector<test::Colour> table = colour_table(file);
    return [table, source](int x, int y) {
        const Rgb want = source.colour(x, y);
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table[i].red == want.r && table[i].green == want.g && table[i].blue == want.b) {
                return static_cast<unsigned>(i);
            }
        }
        ADD_FAILURE() << "colour of pixel (" << x << ", " << y << ") not in the colour table";
        return 0U;
    };
}

// A writer's recipe: a shell command, with the writer's path as $1, that turns
// source.ppm into picture.bmp in the current directory.
struct Writer {
    std::string name;
    std::string tool;  // empty when the writer is not installed
    std::string command;
};

const Writer writers[] = {
    {"ImageMagick", IMAGEMAGICK_CONVERT, R"("$1" source.ppm -type Palette picture.bmp)"},
    {"ImageMagickBmp3", IMAGEMAGICK_CONVERT, R"("$1" source.ppm -type Palette BMP3:picture.bmp)"},
    {"ImageMagickUncompressed", IMAGEMAGICK_CONVERT, R"("$1" source.ppm -type Palette -compress None picture.bmp)"},
    {"ImageMagickRle", IMAGEMAGICK_CONVERT, R"("$1" source.ppm -type Palette -compress RLE BMP3:picture.bmp)"},
    {"GraphicsMagick", GRAPHICSMAGICK_GM, R"("$1" convert source.ppm -type Palette picture.bmp)"},
    {"GraphicsMagickUncompressed", GRAPHICSMAGICK_GM,
     R"("$1" convert source.ppm -type Palette -compress None picture.bmp)"},
    {"Netpbm", NETPBM_PPMTOBMP, R"("$1" source.ppm > picture.bmp)"},
    {"Pillow", PILLOW_PYTHON,
     R"("$1" -c 'from PIL import Image; Image.open("source.ppm").convert("P", palette=Image.Palette.ADAPTIVE, colors=256).save("picture.bmp")')"},
    {"PillowOneBit", PILLOW_PYTHON,
     R"("$1" -c 'from PIL import Image; Image.open("source.ppm").convert("1", dither=Image.Dither.NONE).save("picture.bmp")')"},
};

// What each writer makes of each source: the depth and biCompression it chose.
struct Case {
    std::string name;
    Writer writer;
    bool logo;
    unsigned count;
    std::uint16_t bit_count;
    std::uint32_t compression;
};

using test::PrintTo;

std::vector<Case> cases()
{
    struct Chosen {
        const char* writer;
        unsigned count;
        std::uint16_t bit_count;
        std::uint32_t compression;
    };
    // The forms the writers of this system choose; a change here means a writer
    // changed and the recipes in the README want looking at.
    const Chosen chosen[] = {
        {"ImageMagick", 2, 1, 0},
        {"ImageMagick", 16, 4, 0},
        {"ImageMagick", 40, 8, 1},
        {"ImageMagickBmp3", 2, 1, 0},
        {"ImageMagickBmp3", 16, 4, 0},
        {"ImageMagickBmp3", 40, 8, 1},
        {"ImageMagickUncompressed", 2, 1, 0},
        {"ImageMagickUncompressed", 16, 4, 0},
        {"ImageMagickUncompressed", 40, 8, 0},
        {"ImageMagickRle", 2, 8, 1},
        {"ImageMagickRle", 16, 8, 1},
        {"ImageMagickRle", 40, 8, 1},
        {"GraphicsMagick", 2, 1, 0},
        {"GraphicsMagick", 16, 4, 0},
        {"GraphicsMagick", 40, 8, 1},
        {"GraphicsMagickUncompressed", 40, 8, 0},
        {"Netpbm", 2, 1, 0},
        {"Netpbm", 16, 4, 0},
        {"Netpbm", 40, 8, 0},
        {"Pillow", 2, 8, 0},
        {"Pillow", 16, 8, 0},
        {"Pillow", 40, 8, 0},
        {"PillowOneBit", 2, 1, 0},
    };
    std::vector<Case> all;
    for (const Chosen& c : chosen) {
        for (const Writer& w : writers) {
            if (w.name != c.writer || w.tool.empty()) {
                continue;
            }
            const std::string colours_name = "Colours" + std::to_string(c.count);
            all.push_back({w.name + "Sheet" + colours_name, w, false, c.count, c.bit_count, c.compression});
            if (c.count <= 16) {
                all.push_back({w.name + "Logo" + colours_name, w, true, c.count, c.bit_count, c.compression});
            }
        }
    }
    return all;
}

class Written : public testing::TestWithParam<Case> {};

TEST_P(Written, ConvertsExactly)
{
    const Case& c = GetParam();
    const Source source = c.logo ? Source{264, 115, c.count, logo_index} : Source{512, 544, c.count, sheet_index};
    test::TempDir dir;
    test::write_file(dir / "source.ppm", ppm(source));
    const test::RunResult made = test::run("/bin/sh", {"-c", c.writer.command, "sh", c.writer.tool}, dir.path());
    ASSERT_EQ(made.status, 0) << made.output;
    const Bytes file = test::read_file(dir / "picture.bmp");
    ASSERT_EQ(test::le(file, 28, 2), c.bit_count);
    ASSERT_EQ(test::le(file, 30, 4), c.compression);
    const std::function<unsigned(int, int)> index = indices_in(file, source);

    const test::RunResult r = test::run(c.logo ? BMP2LGO : BMP2ICN, {"picture.bmp"}, dir.path());

    EXPECT_EQ(r.output, test::message(u8"正常終了\n"));
    if (c.logo) {
        std::vector<test::Colour> table = colour_table(file);
        table.resize(16, {0, 0, 0, 0});
        EXPECT_EQ(test::read_file(dir / "qel_sys4.lgo"), test::expected_logo(index, table));
    } else {
        const test::IconFiles want = test::expected_icon_files(index, 544);
        EXPECT_EQ(test::read_file(dir / "qel_sys2.icn"), want.system_icon);
        EXPECT_EQ(test::read_file(dir / "qel_sys5.ic2"), want.boot_icon);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, Written, testing::ValuesIn(cases()), test::case_name);

}  // namespace
