// read_icon_sheet over in-memory files: its own refusals (size, rows) in their order,
// and the sheets it must accept, checked against the pixel-by-pixel mapping.  The
// header refusals it shares with the logo reader are in reader_headers_test.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/cases.hpp"
#include "tests/icon_support.hpp"
#include "tests/texts.hpp"

namespace {

using test::BmpRecipe;
using test::Bytes;
using test::cut;
using test::make_bmp;
using test::Refusal;

using test::scattered_index;
using test::sheet;

constexpr std::size_t off_bits = 14 + 40 + 1024;

class Refused : public testing::TestWithParam<Refusal> {};

TEST_P(Refused, PrintsItsOneMessage)
{
    const test::ReaderRun run = test::read_sheet(GetParam().file());
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.output, test::printed(GetParam().message));
}

Bytes with_field(std::size_t offset, std::uint32_t value)
{
    return test::make_bmp_with_field(sheet(), offset, value);
}

// The sheet saved with `bits` a pixel and biCompression `compression`, at this size.
Bytes saved_as(std::uint16_t bits, std::uint32_t compression, int width = 512, int height = 544)
{
    BmpRecipe recipe = sheet(width, height);
    recipe.bit_count = bits;
    recipe.compression = compression;
    return make_bmp(recipe);
}

INSTANTIATE_TEST_SUITE_P(
    Sheet, Refused,
    testing::Values(
        Refusal{"Width511", [] { return make_bmp(sheet(511)); }, texts::too_narrow},
        Refusal{"Width100Height100", [] { return make_bmp(sheet(100, 100)); }, texts::too_narrow},
        Refusal{"WidthNegative", [] { return with_field(18, 0xFFFFFE00); }, texts::too_narrow},
        Refusal{"Height543", [] { return make_bmp(sheet(512, 543)); }, texts::too_short},
        Refusal{"TopDown543", [] { return make_bmp(sheet(512, -543)); }, texts::too_short},
        Refusal{"TooWideAndTooShort", [] { return make_bmp(sheet(3000, 100)); }, texts::too_short},
        Refusal{"Width2049", [] { return make_bmp(sheet(2049)); }, texts::too_wide},
        Refusal{"WidthHuge", [] { return with_field(18, 0x7FFFFFFF); }, texts::too_wide},
        Refusal{"EndsInBootStrip", [] { return cut(make_bmp(sheet()), off_bits + 10 * 512 + 5); }, texts::read_failed},
        Refusal{"EndsInSystemIcons", [] { return cut(make_bmp(sheet()), off_bits + 132 * 512); }, texts::read_failed},
        Refusal{"EndsOneByteShort", [] { return cut(make_bmp(sheet()), off_bits + 544 * 512 - 1); },
                texts::read_failed},
        Refusal{"OddWidthEndsInsidePadding", [] { return cut(make_bmp(sheet(513)), off_bits + 544 * 516 - 2); },
                texts::read_failed},
        Refusal{"OneBitEndsInsideRows", [] { return cut(saved_as(1, 0), 14 + 40 + 8 + 544 * 64 - 1); },
                texts::read_failed},
        Refusal{"RunLengthEndsInsideRows",
                [] {
                    const Bytes b = saved_as(8, 1);
                    return cut(b, b.size() / 2);
                },
                texts::read_failed},
        Refusal{"RunLengthPastTheRow",
                [] {
                    // The first code: a run of 255, then one of 255 and one of 3 that end one past 512.
                    return test::with_codes(saved_as(8, 1), {255, 0, 255, 0, 3, 0});
                },
                texts::damaged}),
    test::case_name);

struct Acceptance {
    std::string name;
    BmpRecipe recipe;
    long stored_rows;      // rows kept in the file: 0 for all of them
    std::size_t trailing;  // bytes added after the rows
};

using test::PrintTo;

class Accepted : public testing::TestWithParam<Acceptance> {};

TEST_P(Accepted, GivesBothFilesPixelForPixel)
{
    const Acceptance& c = GetParam();
    Bytes bytes = make_bmp(c.recipe);
    const std::size_t stride = test::stride(c.recipe.width, 8);
    const std::size_t header = bytes.size() - stride * static_cast<std::size_t>(c.recipe.height);
    if (c.stored_rows != 0) {
        bytes.resize(header + stride * static_cast<std::size_t>(c.stored_rows));
    }
    bytes.insert(bytes.end(), c.trailing, 0x00);

    const test::ReaderRun run = test::read_sheet(bytes);

    ASSERT_EQ(run.result, 0) << run.output;
    EXPECT_EQ(run.output, "");
    const test::IconFiles want = test::expected_icon_files(c.recipe.pixel, c.recipe.height);
    EXPECT_EQ(run.files.system_icon, want.system_icon);
    EXPECT_EQ(run.files.boot_icon, want.boot_icon);
    // Exactly 544 rows are read, and nothing after them; a picture of at most twice the
    // part used is read whole, as far as its rows are stored, for the ink outside it.
    const bool whole = c.recipe.width * c.recipe.height <= 2 * 512 * 544;
    const long rows = whole ? (c.stored_rows != 0 ? c.stored_rows : c.recipe.height) : 544;
    EXPECT_EQ(run.position, static_cast<long>(header + stride * static_cast<std::size_t>(rows)));
}

std::vector<test::Colour> short_palette(std::size_t entries)
{
    std::vector<test::Colour> palette;
    for (std::size_t i = 0; i < entries; ++i) {
        palette.push_back({static_cast<std::uint8_t>(255 - i), 0x40, static_cast<std::uint8_t>(i), 0});
    }
    return palette;
}

INSTANTIATE_TEST_SUITE_P(
    Sheet, Accepted,
    testing::Values(Acceptance{"Width512", sheet(), 0, 0}, Acceptance{"Width513NotSheared", sheet(513), 0, 0},
                    Acceptance{"Width2048", sheet(2048), 0, 0}, Acceptance{"Taller", sheet(640, 700), 0, 0},
                    Acceptance{"DeclaredTallerDataEndsAfterRow544", sheet(512, 600), 544, 0},
                    Acceptance{"TrailingBytesIgnored", sheet(), 0, 3000},
                    Acceptance{"ShortColourTable",
                               test::changed(sheet(), [](BmpRecipe& s) { s.palette = short_palette(16); }), 0, 0},
                    Acceptance{"OtherColourTable",
                               test::changed(sheet(), [](BmpRecipe& s) { s.palette = short_palette(256); }), 0, 0},
                    Acceptance{"NoColourTable",
                               test::changed(sheet(), [](BmpRecipe& s) { s.palette = short_palette(0); }), 0, 0},
                    Acceptance{"GapBeforePixels", test::changed(sheet(), [](BmpRecipe& s) { s.gap = 100; }), 0, 0},
                    Acceptance{"HeaderAreaOver2048", test::changed(sheet(), [](BmpRecipe& s) { s.gap = 5000; }), 0, 0},
                    Acceptance{"HeaderAreaExactly2048",
                               test::changed(sheet(), [](BmpRecipe& s) { s.gap = 2048 - 40 - 1024; }), 0, 0}),
    test::case_name);

TEST(Accepted, AllBlackGivesOnlyFFAndNoBlackOnlyZero)
{
    BmpRecipe recipe = sheet();
    recipe.pixel = [](int, int) { return 0U; };
    test::ReaderRun run = test::read_sheet(make_bmp(recipe));
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.files.system_icon, Bytes(32768, 0xFF));
    EXPECT_EQ(run.files.boot_icon, Bytes(1024, 0xFF));

    recipe.pixel = [](int, int) { return 1U; };
    run = test::read_sheet(make_bmp(recipe));
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(run.files.system_icon, Bytes(32768, 0x00));
    EXPECT_EQ(run.files.boot_icon, Bytes(1024, 0x00));
}

TEST(Accepted, OnlyTheUsedRegionsMatter)
{
    // Two sheets that differ only outside the two used regions give the same files.
    BmpRecipe plain = sheet(700, 600);
    BmpRecipe busy = plain;
    busy.pixel = [](int x, int y) { return test::icon_bit(x, y - (600 - 544)) ? scattered_index(x, y) : 0U; };
    const test::ReaderRun a = test::read_sheet(make_bmp(plain));
    const test::ReaderRun b = test::read_sheet(make_bmp(busy));
    ASSERT_EQ(a.result, 0);
    ASSERT_EQ(b.result, 0);
    EXPECT_EQ(a.files.system_icon, b.files.system_icon);
    EXPECT_EQ(a.files.boot_icon, b.files.boot_icon);
}

// How a sheet is saved: its depth, biCompression, and whether its run-length rows
// encode the padding pixels too.
struct Form {
    std::string name;
    std::uint16_t bit_count;
    std::uint32_t compression;
    bool rle_padding;
};

const Form forms[] = {
    {"OneBit", 1, 0, false},
    {"FourBits", 4, 0, false},
    {"EightBits", 8, 0, false},
    {"Rle8", 8, 1, false},
    {"Rle4", 4, 2, false},
    {"Rle8WithPadding", 8, 1, true},
    {"Rle4WithPadding", 4, 2, true},
    {"OneBitBitFields", 1, 3, false},
    {"FourBitsAlphaBitFields", 4, 6, false},
    {"EightBitsBitFields", 8, 3, false},
};

struct Sheet {
    std::string name;
    Form form;
    unsigned colours;  // the sheet uses indices 0 to colours - 1, at random
    int width;
    int height;
    std::uint32_t info_size;
};

unsigned random_index(int x, int y, unsigned colours)
{
    unsigned h = static_cast<unsigned>(x) * 2654435761U ^ static_cast<unsigned>(y) * 40503U;
    h ^= h >> 15;
    h *= 0x2c1b3c6dU;
    h ^= h >> 12;
    return h % colours;
}

BmpRecipe recipe_of(const Sheet& s)
{
    BmpRecipe recipe;
    recipe.width = s.width;
    recipe.height = s.height;
    recipe.bit_count = s.form.bit_count;
    recipe.compression = s.form.compression;
    recipe.rle_padding = s.form.rle_padding;
    recipe.info_size = s.info_size;
    const unsigned colours = s.colours;
    recipe.pixel = [colours](int x, int y) { return random_index(x, y, colours); };
    return recipe;
}

// Every form that holds the colours, at a few widths; the 2048-wide and taller
// ones and the larger information headers for some of them.
std::vector<Sheet> sheets()
{
    std::vector<Sheet> all;
    for (const unsigned colours : {2U, 16U, 256U}) {
        for (const Form& form : forms) {
            if (colours > 1U << form.bit_count) {
                continue;
            }
            const std::string name = form.name + "Colours" + std::to_string(colours);
            if (!form.rle_padding) {  // a row 512 wide has no padding
                all.push_back({name, form, colours, 512, 544, 40});
            }
            all.push_back({name + "Width515", form, colours, 515, 544, 40});
            if (colours == 16) {
                all.push_back({name + "Width2048Taller", form, colours, 2048, 600, 40});
                all.push_back({name + "InfoHeader124", form, colours, 520, 560, 124});
            }
        }
    }
    return all;
}

class EveryDepth : public testing::TestWithParam<Sheet> {};

// Whatever the form, the files are those of the per-pixel mapping, so the same
// sheet saved in any form gives the same files.
TEST_P(EveryDepth, GivesTheFilesOfThePixels)
{
    const BmpRecipe recipe = recipe_of(GetParam());
    const Bytes bytes = make_bmp(recipe);

    const test::ReaderRun run = test::read_sheet(bytes);

    ASSERT_EQ(run.result, 0) << run.output;
    EXPECT_EQ(run.output, "");
    const test::IconFiles want = test::expected_icon_files(recipe.pixel, recipe.height);
    EXPECT_EQ(run.files.system_icon, want.system_icon);
    EXPECT_EQ(run.files.boot_icon, want.boot_icon);

    // Nothing after the code or row that completes row 544 is read; a picture of at
    // most twice the part used is read whole, for the ink outside it.
    const std::size_t header = test::le(bytes, 10, 4);
    const int rows = recipe.width * recipe.height <= 2 * 512 * 544 ? recipe.height : 544;
    if (!test::is_rle(recipe)) {
        EXPECT_EQ(run.position, static_cast<long>(header + static_cast<std::size_t>(rows) *
                                                               test::stride(recipe.width, recipe.bit_count)));
    } else if (!recipe.rle_padding) {
        // The builder ends each row's codes with an end of line (2 bytes).
        std::size_t end = header;
        for (int r = 0; r < rows; ++r) {
            std::vector<unsigned> row;
            for (int x = 0; x < recipe.width; ++x) {
                row.push_back(recipe.pixel(x, recipe.height - 1 - r));
            }
            end += test::rle_row(row, recipe.bit_count).size() + 2;
        }
        EXPECT_EQ(run.position, static_cast<long>(end - 2));
    }
}

INSTANTIATE_TEST_SUITE_P(Sheet, EveryDepth, testing::ValuesIn(sheets()), test::case_name);

}  // namespace
