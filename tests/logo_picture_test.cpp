// read_logo_picture over in-memory files: every refusal in its order, and the
// pictures it must accept, checked against the pixel-by-pixel layout.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "cases.hpp"
#include "logo_support.hpp"

namespace {

using test::BmpRecipe;
using test::Bytes;
using test::cut;
using test::make_bmp;
using test::Refusal;

// A fixed random picture: every colour index at random places.
unsigned random_pixel(int x, int y)
{
    static const std::vector<unsigned> pixels = [] {
        std::mt19937 random(20261222);
        std::vector<unsigned> v(264 * 115);
        for (unsigned& p : v) {
            p = random() % 16;
        }
        return v;
    }();
    return x < 264 && y < 115 ? pixels[static_cast<std::size_t>(y * 264 + x)] : 0U;
}

BmpRecipe picture()
{
    return test::logo_picture(random_pixel, test::sixteen_colours());
}

constexpr std::size_t off_bits = 14 + 40 + 64;

Bytes with_recipe(const std::function<void(BmpRecipe&)>& change)
{
    return test::make_bmp_changed(picture(), change);
}

Bytes with_field(std::size_t offset, std::uint32_t value)
{
    return test::make_bmp_with_field(picture(), offset, value);
}

class LogoRefused : public testing::TestWithParam<Refusal> {};

TEST_P(LogoRefused, PrintsItsOneMessage)
{
    const test::LogoRun run = test::read_logo(GetParam().file());
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.output, test::message(GetParam().message));
}

const std::u8string header_1 = u8"ヘッダ読み込み失敗(1)\n";
const std::u8string header_2 = u8"ヘッダ読み込み失敗(2)\n";
const std::u8string not_bmp = u8"BMPファイルではありません\n";
const std::u8string not_16 = u8"16色BMP以外には対応していません\n";
const std::u8string compressed = u8"圧縮BMPには対応していません\n";
const std::u8string width = u8"BMPの水平サイズが不正です\n";
const std::u8string height = u8"BMPの垂直サイズが不正です\n";
const std::u8string row_short = u8"読み込み失敗\n";

INSTANTIATE_TEST_SUITE_P(
    Logo, LogoRefused,
    testing::Values(
        Refusal{"Empty", [] { return Bytes{}; }, header_1},
        Refusal{"ThirteenBytes", [] { return cut(make_bmp(picture()), 13); }, header_1},
        Refusal{"NotBM",
                [] {
                    Bytes b = make_bmp(picture());
                    b[0] = 'b';
                    return b;
                },
                not_bmp},
        Refusal{"FileHeaderOnly", [] { return cut(make_bmp(picture()), 14); }, header_2},
        Refusal{"EndsInColourTable", [] { return cut(make_bmp(picture()), off_bits - 1); }, header_2},
        Refusal{"OffBitsBelowFileHeader", [] { return with_field(10, 2); }, header_2},
        Refusal{"OffBitsFourteenReadsBitCountZero", [] { return with_field(10, 14); }, not_16},
        Refusal{"TwoFiftySixColours", [] { return with_recipe([](BmpRecipe& s) { s.bit_count = 8; }); }, not_16},
        Refusal{"TwoColours", [] { return with_recipe([](BmpRecipe& s) { s.bit_count = 1; }); }, not_16},
        Refusal{"RunLength4", [] { return with_recipe([](BmpRecipe& s) { s.compression = 2; }); }, compressed},
        Refusal{"CompressedBeforeSize",
                [] {
                    return with_recipe([](BmpRecipe& s) {
                        s.compression = 2;
                        s.width = 10;
                    });
                },
                compressed},
        Refusal{"Width263", [] { return with_recipe([](BmpRecipe& s) { s.width = 263; }); }, width},
        Refusal{"Width265", [] { return with_recipe([](BmpRecipe& s) { s.width = 265; }); }, width},
        Refusal{"WrongWidthAndHeight",
                [] {
                    return with_recipe([](BmpRecipe& s) {
                        s.width = 100;
                        s.height = 100;
                    });
                },
                width},
        Refusal{"Height114", [] { return with_recipe([](BmpRecipe& s) { s.height = 114; }); }, height},
        Refusal{"Height116", [] { return with_recipe([](BmpRecipe& s) { s.height = 116; }); }, height},
        Refusal{"TopDown", [] { return with_recipe([](BmpRecipe& s) { s.height = -115; }); }, height},
        Refusal{"ColourTableOutsideBuffer", [] { return with_field(14, 1985); }, not_bmp},
        Refusal{"ColourTableFarOutside", [] { return with_field(14, 0xFFFFFFF0); }, not_bmp},
        Refusal{"EndsInFirstRow", [] { return cut(make_bmp(picture()), off_bits + 100); }, row_short},
        Refusal{"EndsInsideRows", [] { return cut(make_bmp(picture()), off_bits + 132 * 60); }, row_short},
        Refusal{"EndsOneByteShort", [] { return cut(make_bmp(picture()), off_bits + 132 * 115 - 1); }, row_short}),
    test::case_name);

struct Acceptance {
    std::string name;
    BmpRecipe recipe;
    std::size_t trailing;  // bytes added after the rows
};

using test::PrintTo;

class LogoAccepted : public testing::TestWithParam<Acceptance> {};

TEST_P(LogoAccepted, GivesTheLogoPixelForPixel)
{
    const Acceptance& c = GetParam();
    Bytes bytes = make_bmp(c.recipe);
    const std::size_t rows_start = bytes.size() - 132 * 115;
    bytes.insert(bytes.end(), c.trailing, 0x77);

    const test::LogoRun run = test::read_logo(bytes);

    ASSERT_EQ(run.result, 0) << run.output;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.image, test::expected_logo(c.recipe.pixel, c.recipe.palette.value()));
    // The 115 rows are read from bfOffBits on, and nothing after them.
    EXPECT_EQ(run.position, static_cast<long>(rows_start + 132 * 115));
}

BmpRecipe changed(const std::function<void(BmpRecipe&)>& change)
{
    return test::changed(picture(), change);
}

INSTANTIATE_TEST_SUITE_P(
    Logo, LogoAccepted,
    testing::Values(Acceptance{"RandomPicture", picture(), 0}, Acceptance{"TrailingBytesIgnored", picture(), 500},
                    Acceptance{"TwoColourEntries", changed([](BmpRecipe& s) { s.palette->resize(2); }), 0},
                    Acceptance{"NoColourTable", changed([](BmpRecipe& s) { s.palette->clear(); }), 0},
                    Acceptance{"GapBeforePixels", changed([](BmpRecipe& s) { s.gap = 37; }), 0},
                    Acceptance{"LargerInformationHeader", changed([](BmpRecipe& s) { s.info_size = 124; }), 0},
                    Acceptance{"ColourTableEndsTheBuffer", changed([](BmpRecipe& s) { s.info_size = 1984; }), 0},
                    Acceptance{"HeaderAreaOver2048", changed([](BmpRecipe& s) { s.gap = 5000; }), 0},
                    Acceptance{"AllIndexZero", changed([](BmpRecipe& s) { s.pixel = [](int, int) { return 0U; }; }), 0},
                    Acceptance{"AllIndexFifteen", changed([](BmpRecipe& s) { s.pixel = [](int, int) { return 15U; }; }),
                               0}),
    test::case_name);

TEST(LogoAccepted, PaletteIsStoredBlueRedGreen)
{
    BmpRecipe recipe = picture();
    (*recipe.palette)[3] = {0x10, 0x20, 0x30, 0x99};  // blue, green, red, reserved
    const test::LogoRun run = test::read_logo(make_bmp(recipe));
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.image[15232 + 9], 0x10);
    EXPECT_EQ(run.image[15232 + 10], 0x30);
    EXPECT_EQ(run.image[15232 + 11], 0x20);
}

TEST(LogoAccepted, FillStaysFFWhateverThePicture)
{
    BmpRecipe recipe = picture();
    recipe.pixel = [](int, int) { return 15U; };
    recipe.palette->assign(16, {0, 0, 0, 0});
    const test::LogoRun run = test::read_logo(make_bmp(recipe));
    ASSERT_EQ(run.result, 0);
    // Index 15 everywhere: 0xFF from byte 4 up to the palette, then zero entries, then the fill.
    EXPECT_TRUE(std::all_of(run.image.begin() + 4, run.image.begin() + 15232, [](auto b) { return b == 0xFF; }));
    EXPECT_TRUE(std::all_of(run.image.begin() + 15232, run.image.begin() + 15280, [](auto b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(run.image.begin() + 15280, run.image.end(), [](auto b) { return b == 0xFF; }));
}

}  // namespace
