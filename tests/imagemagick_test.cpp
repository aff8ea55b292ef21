// Pictures saved by a real image tool: ImageMagick writes 256-colour sheets and
// 16-colour logos in its default BMP form and in its BMP3 form; the colour indices
// each file really holds are read back with the tests' own BMP reader, and both
// programs' files are checked against the per-pixel layout.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp_model.hpp"
#include "cases.hpp"
#include "file_layouts.hpp"

namespace {

namespace fs = std::filesystem;
using test::Bytes;

const std::string convert = IMAGEMAGICK_CONVERT;

struct Rgb {
    std::uint8_t r, g, b;
};

// A binary PPM of the picture whose pixel (x, y) has colour colours[index(x, y)].
Bytes ppm(int width, int height, const std::vector<Rgb>& colours, unsigned (*index)(int, int))
{
    const std::string head = "P6 " + std::to_string(width) + " " + std::to_string(height) + " 255\n";
    Bytes bytes(head.begin(), head.end());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = colours.at(index(x, y));
            bytes.insert(bytes.end(), {c.r, c.g, c.b});
        }
    }
    return bytes;
}

unsigned sheet_index(int x, int y)
{
    return static_cast<unsigned>(x * 7 + y * 3 + x * y / 5) % 40;
}

unsigned logo_index(int x, int y)
{
    return static_cast<unsigned>(x / 3 + y + x * y / 17) % 16;
}

std::vector<Rgb> colours(unsigned count)
{
    std::vector<Rgb> c{{0, 0, 0}};
    for (unsigned i = 1; i < count; ++i) {
        c.push_back({static_cast<std::uint8_t>(i * 6), static_cast<std::uint8_t>(255 - i * 5),
                     static_cast<std::uint8_t>(i * 91 % 256)});
    }
    return c;
}

struct Form {
    std::string name;
    std::vector<std::string> options;  // before the output name
    std::string prefix;                // the output format: BMP: or BMP3:
};

using test::PrintTo;

// Converts source.ppm in `dir` to picture.bmp in the given form and returns its bytes.
Bytes save_as(const test::TempDir& dir, const Form& form)
{
    std::vector<std::string> args{"source.ppm", "-type", "Palette"};
    args.insert(args.end(), form.options.begin(), form.options.end());
    args.push_back(form.prefix + "picture.bmp");
    const test::RunResult r = test::run(convert, args, dir.path());
    EXPECT_EQ(r.status, 0) << r.output;
    return test::read_file(dir / "picture.bmp");
}

// biCompression
std::uint32_t compression_of(const Bytes& file)
{
    return test::le(file, 30, 4);
}

class Written : public testing::TestWithParam<Form> {};

const std::string cannot_convert = test::message(u8"変換できませんでした\n");
const std::string compressed = test::message(u8"圧縮BMPには対応していません\n");

TEST_P(Written, IconSheet)
{
    test::TempDir dir;
    test::write_file(dir / "source.ppm", ppm(512, 544, colours(40), sheet_index));
    const Bytes file = save_as(dir, GetParam());
    const test::RunResult r = test::run(BMP2ICN, {"picture.bmp"}, dir.path());

    if (compression_of(file) != 0) {
        EXPECT_EQ(r.output, compressed + cannot_convert);
        EXPECT_FALSE(fs::exists(dir / "qel_sys2.icn"));
        return;
    }
    const std::optional<test::Picture> picture = test::read_picture(file);
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->bit_count, 8);
    EXPECT_EQ(r.output, test::message(u8"正常終了\n"));
    const test::IconFiles want = test::expected_icon_files([&](int x, int y) { return picture->at(x, y); }, 544);
    EXPECT_EQ(test::read_file(dir / "qel_sys2.icn"), want.system_icon);
    EXPECT_EQ(test::read_file(dir / "qel_sys5.ic2"), want.boot_icon);
}

TEST_P(Written, Logo)
{
    test::TempDir dir;
    test::write_file(dir / "source.ppm", ppm(264, 115, colours(16), logo_index));
    const Bytes file = save_as(dir, GetParam());
    const test::RunResult r = test::run(BMP2LGO, {"picture.bmp"}, dir.path());

    if (compression_of(file) != 0) {
        EXPECT_EQ(r.output, compressed + cannot_convert);
        EXPECT_FALSE(fs::exists(dir / "qel_sys4.lgo"));
        return;
    }
    const std::optional<test::Picture> picture = test::read_picture(file);
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->bit_count, 4);
    EXPECT_EQ(r.output, test::message(u8"正常終了\n"));
    const Bytes want = test::expected_logo([&](int x, int y) { return picture->at(x, y); }, picture->colour_table);
    EXPECT_EQ(test::read_file(dir / "qel_sys4.lgo"), want);
}

INSTANTIATE_TEST_SUITE_P(ImageMagick, Written,
                         testing::Values(Form{"DefaultForm", {}, "BMP:"},
                                         Form{"DefaultFormUncompressed", {"-compress", "None"}, "BMP:"},
                                         Form{"Bmp3", {}, "BMP3:"},
                                         Form{"Bmp3Uncompressed", {"-compress", "None"}, "BMP3:"}),
                         test::case_name);

TEST(ImageMagickDefaults, SheetsAreCompressedUnlessToldOtherwise)
{
    // Users save with the defaults: make sure that path really is the compressed one.
    test::TempDir dir;
    test::write_file(dir / "source.ppm", ppm(512, 544, colours(40), sheet_index));
    const Bytes file = save_as(dir, Form{"DefaultForm", {}, "BMP:"});
    EXPECT_NE(compression_of(file), 0U);
    EXPECT_EQ(test::run(BMP2ICN, {"picture.bmp"}, dir.path()).output, compressed + cannot_convert);
}

}  // namespace
