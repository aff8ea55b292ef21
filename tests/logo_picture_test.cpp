// read_logo_picture over in-memory files: its own refusals (size, colour table, index
// above 15, rows) in their order, and the pictures it must accept, checked against the
// pixel-by-pixel layout.  The header refusals it shares with the icon reader are in
// reader_headers_test.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/cases.hpp"
#include "tests/logo_support.hpp"
#include "tests/texts.hpp"

namespace {

using test::BmpRecipe;
using test::Bytes;
using test::cut;
using test::make_bmp;
using test::Refusal;

using test::random_logo;
using test::random_pixel;

constexpr std::size_t off_bits = 14 + 40 + 64;

Bytes with_recipe(const std::function<void(BmpRecipe&)>& change)
{
    return test::make_bmp_changed(random_logo(), change);
}

Bytes with_field(std::size_t offset, std::uint32_t value)
{
    return test::make_bmp_with_field(random_logo(), offset, value);
}

// The picture saved with `bits` a pixel and biCompression `compression`, at this size.
Bytes saved_as(std::uint16_t bits, std::uint32_t compression, int width = 264, int height = 115)
{
    BmpRecipe recipe = random_logo();
    recipe.bit_count = bits;
    recipe.compression = compression;
    recipe.width = width;
    recipe.height = height;
    return make_bmp(recipe);
}

class LogoRefused : public testing::TestWithParam<Refusal> {};

TEST_P(LogoRefused, PrintsItsOneMessage)
{
    const test::LogoRun run = test::read_logo(GetParam().file());
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.output, test::printed(GetParam().message));
}

// The random picture with one pixel's index replaced.
std::function<unsigned(int, int)> index_at(int x, int y, unsigned index)
{
    return [=](int px, int py) { return px == x && py == y ? index : random_pixel(px, py); };
}

// The picture saved as a plain 8-bit BMP with a 256-entry colour table (bfOffBits 1078).
Bytes eight_bits(const std::function<unsigned(int, int)>& pixel)
{
    BmpRecipe recipe = random_logo();
    recipe.bit_count = 8;
    recipe.palette->resize(256, {0, 0, 0, 0});
    recipe.pixel = pixel;
    return make_bmp(recipe);
}

INSTANTIATE_TEST_SUITE_P(
    Logo, LogoRefused,
    testing::Values(
        Refusal{"Width263", [] { return saved_as(4, 0, 263); }, texts::width_wrong},
        Refusal{"Width265", [] { return saved_as(4, 0, 265); }, texts::width_wrong},
        Refusal{"WrongWidthAndHeight", [] { return saved_as(4, 0, 100, 100); }, texts::width_wrong},
        Refusal{"Height114", [] { return saved_as(4, 0, 264, 114); }, texts::height_wrong},
        Refusal{"Height116", [] { return saved_as(4, 0, 264, 116); }, texts::height_wrong},
        Refusal{"TopDown114", [] { return saved_as(4, 0, 264, -114); }, texts::height_wrong},
        Refusal{"ColourTableOutsideBuffer", [] { return with_field(14, 1985); }, texts::not_bmp},
        Refusal{"ColourTableFarOutside", [] { return with_field(14, 0xFFFFFFF0); }, texts::not_bmp},
        Refusal{"EndsInFirstRow", [] { return cut(make_bmp(random_logo()), off_bits + 100); }, texts::read_failed},
        Refusal{"EndsInsideRows", [] { return cut(make_bmp(random_logo()), off_bits + 132 * 60); }, texts::read_failed},
        Refusal{"EndsOneByteShort", [] { return cut(make_bmp(random_logo()), off_bits + 132 * 115 - 1); },
                texts::read_failed},
        Refusal{"EightBitsEndsInsideRows", [] { return cut(eight_bits(random_pixel), 1078 + 264 * 50); },
                texts::read_failed},
        Refusal{"EightBitsIndexSixteen", [] { return eight_bits(index_at(200, 57, 16)); }, texts::too_many},
        Refusal{"EightBitsIndex255InTheTopRow", [] { return eight_bits(index_at(263, 0, 255)); }, texts::too_many},
        Refusal{"HighIndexDecidesOverALaterCut", [] { return cut(eight_bits(index_at(5, 114, 99)), 1078 + 264 * 3); },
                texts::too_many},
        Refusal{"CutDecidesOverALaterHighIndex", [] { return cut(eight_bits(index_at(5, 0, 99)), 1078 + 264 * 3); },
                texts::read_failed},
        Refusal{"RunLength8IndexSeventeen",
                [] {
                    return with_recipe([](BmpRecipe& s) {
                        s.bit_count = 8;
                        s.compression = 1;
                        s.pixel = index_at(100, 100, 17);
                    });
                },
                texts::too_many},
        Refusal{"RunLength8EndsInsideRows",
                [] {
                    const Bytes b = saved_as(8, 1);
                    return cut(b, b.size() - 100);
                },
                texts::read_failed},
        Refusal{"RunLength4PastTheRow",
                [] {
                    // After the colour table: runs of 255 and 10 pixels, one past the 264 of a row.
                    return test::with_codes(saved_as(4, 2), {255, 0x12, 10, 0x34});
                },
                texts::damaged},
        Refusal{"DamageDecidesOverALaterHighIndex",
                [] {
                    // A move past the first row's end, then a row with index 200.
                    return test::with_codes(saved_as(8, 1), {0, 2, 255, 0, 0, 2, 10, 0, 0, 0, 1, 200});
                },
                texts::damaged}),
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
    return test::changed(random_logo(), change);
}

INSTANTIATE_TEST_SUITE_P(
    Logo, LogoAccepted,
    testing::Values(Acceptance{"RandomPicture", random_logo(), 0},
                    Acceptance{"TrailingBytesIgnored", random_logo(), 500},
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
    BmpRecipe recipe = random_logo();
    (*recipe.palette)[3] = {0x10, 0x20, 0x30, 0x99};  // blue, green, red, reserved
    const test::LogoRun run = test::read_logo(make_bmp(recipe));
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.image[15232 + 9], 0x10);
    EXPECT_EQ(run.image[15232 + 10], 0x30);
    EXPECT_EQ(run.image[15232 + 11], 0x20);
}

TEST(LogoAccepted, FillStaysFFWhateverThePicture)
{
    BmpRecipe recipe = random_logo();
    recipe.pixel = [](int, int) { return 15U; };
    recipe.palette->assign(16, {0, 0, 0, 0});
    const test::LogoRun run = test::read_logo(make_bmp(recipe));
    ASSERT_EQ(run.result, 0);
    // Index 15 everywhere: 0xFF from byte 4 up to the palette, then zero entries, then the fill.
    EXPECT_TRUE(std::all_of(run.image.begin() + 4, run.image.begin() + 15232, [](auto b) { return b == 0xFF; }));
    EXPECT_TRUE(std::all_of(run.image.begin() + 15232, run.image.begin() + 15280, [](auto b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(run.image.begin() + 15280, run.image.end(), [](auto b) { return b == 0xFF; }));
}

TEST(LogoRefused, HighIndexRefusesRightAfterItsRow)
{
    // Index 16 in the fourth row of the file: three rows and this one are read, no more.
    const test::LogoRun run = test::read_logo(eight_bits(index_at(0, 111, 16)));
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.output, test::printed(texts::too_many));
    EXPECT_EQ(run.position, 1078 + 4 * 264);
}

// How a logo is saved: its depth, biCompression, and whether its colour table is
// cut to the colours it uses or filled out to the depth's full size.
struct Form {
    std::string name;
    std::uint16_t bit_count;
    std::uint32_t compression;
};

const Form forms[] = {
    {"OneBit", 1, 0}, {"FourBits", 4, 0},        {"EightBits", 8, 0},         {"Rle8", 8, 1},
    {"Rle4", 4, 2},   {"OneBitBitFields", 1, 3}, {"FourBitsBitFields", 4, 3}, {"EightBitsAlphaBitFields", 8, 6},
};

struct Saved {
    std::string name;
    Form form;
    unsigned colours;  // indices 0 to colours - 1, at random
    std::size_t table_entries;
    std::uint32_t info_size;
};

BmpRecipe recipe_of(const Saved& s)
{
    const unsigned colours = s.colours;
    BmpRecipe recipe =
        test::logo_picture([colours](int x, int y) { return random_pixel(x, y) % colours; }, test::sixteen_colours());
    recipe.palette->resize(s.table_entries, {0x21, 0x43, 0x65, 0});
    recipe.bit_count = s.form.bit_count;
    recipe.compression = s.form.compression;
    recipe.info_size = s.info_size;
    return recipe;
}

std::vector<Saved> saved_logos()
{
    std::vector<Saved> all;
    for (const unsigned colours : {2U, 16U}) {
        for (const Form& form : forms) {
            if (colours > 1U << form.bit_count) {
                continue;
            }
            const std::string name = form.name + "Colours" + std::to_string(colours);
            const std::size_t full = std::size_t{1} << form.bit_count;
            all.push_back({name, form, colours, full, 40});
            all.push_back({name + "ShortTable", form, colours, colours, 40});
            all.push_back({name + "InfoHeader108", form, colours, full, 108});
        }
    }
    return all;
}

class LogoEveryDepth : public testing::TestWithParam<Saved> {};

// Whatever the form, the file is that of the per-pixel layout with the first 16
// colour-table entries (zero where the table ends), so the same picture saved in
// any form gives the same logo file.
TEST_P(LogoEveryDepth, GivesTheLogoOfThePixels)
{
    const BmpRecipe recipe = recipe_of(GetParam());
    const Bytes bytes = make_bmp(recipe);

    const test::LogoRun run = test::read_logo(bytes);

    ASSERT_EQ(run.result, 0) << run.output;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.image, test::expected_logo(recipe.pixel, *recipe.palette));

    // Nothing after the row, or the code, that completes the top row is read.
    const std::size_t header = test::le(bytes, 10, 4);
    if (test::is_rle(recipe)) {
        // The builder ends each row's codes with an end of line, the last one then with an end of bitmap.
        EXPECT_EQ(run.position, static_cast<long>(bytes.size() - 4));
    } else {
        EXPECT_EQ(run.position, static_cast<long>(header + 115 * test::stride(264, recipe.bit_count)));
    }
}

INSTANTIATE_TEST_SUITE_P(Logo, LogoEveryDepth, testing::ValuesIn(saved_logos()), test::case_name);

}  // namespace
