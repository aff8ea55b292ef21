// Writes the fuzzers' seed inputs: valid edge-size pictures and broken ones,
// small where the reader refuses them before any row, and a picture of every depth
// and coding the readers take (1, 2, 4 and 8 bits, run-length encoded, bit fields;
// true colour of 16, 24 and 32 bits with and without masks; top-down rows), with
// run-length ones that move, end early or run past a row.  The seeds are committed;
// run this again only when they are to change:  make_seeds fuzz/seeds
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bmp/bmp_write.hpp"
#include "icon/icon_layout.hpp"
#include "icon/icon_sheet.hpp"
#include "logo/logo_layout.hpp"
#include "logo/logo_picture.hpp"
#include "tests/support.hpp"

namespace {

using bmp::compression::BI_ALPHABITFIELDS;
using bmp::compression::BI_BITFIELDS;
using bmp::compression::BI_JPEG;
using bmp::compression::BI_RGB;
using bmp::compression::BI_RLE4;
using bmp::compression::BI_RLE8;
using test::BmpRecipe;
using test::Bytes;

unsigned pattern(int x, int y)
{
    return static_cast<unsigned>(x * 3 + y * 5) % 7;
}

// Only the headers and four colour entries: enough for the reader to refuse the picture.
Bytes headers_only(const BmpRecipe& recipe)
{
    Bytes bytes = make_bmp(recipe);
    bytes.resize(bmp::colour_table_offset + 4 * 4);
    return bytes;
}

// The recipe's headers followed by hand-written run-length codes.
Bytes with_codes(const BmpRecipe& recipe, const Bytes& codes)
{
    return test::with_codes(make_bmp(recipe), codes);
}

BmpRecipe changed(const BmpRecipe& recipe, std::uint16_t bit_count, std::uint32_t compression)
{
    BmpRecipe r = recipe;
    r.bit_count = bit_count;
    r.compression = compression;
    r.palette.reset();
    return r;
}

// A true-colour picture of the recipe's size, its rows noise; with `masks` (red, green,
// blue, alpha) stored at file offsets 54 to 69, inside a 108-byte header.
Bytes true_colour(BmpRecipe recipe, std::uint16_t bit_count, std::uint32_t compression,
                  const std::vector<std::uint32_t>& masks = {}, bool top_down = false)
{
    recipe = changed(recipe, bit_count, compression);
    if (!masks.empty()) {
        recipe.info_size = 108;
    }
    recipe.masks = masks;
    if (top_down) {
        recipe.height = -recipe.height;
    }
    Bytes bytes = make_bmp(recipe);
    const std::size_t off_bits = test::le(bytes, 10, 4);
    const Bytes rows = test::random_bytes(bytes.size() - off_bits, bit_count);
    std::copy(rows.begin(), rows.end(), bytes.begin() + static_cast<long>(off_bits));
    return bytes;
}

// The fuzzers take inputs of up to 300000 bytes (icon) and 40000 (logo), as
// fuzz/CMakeLists.txt sets them: a longer seed is cut there, which still reaches
// every test and the first rows.
Bytes cut_for_fuzzer(Bytes bytes, std::size_t limit = 300000)
{
    bytes.resize(std::min(bytes.size(), limit));
    return bytes;
}

void seed(const std::string& path, const Bytes& bytes)
{
    test::write_file(path, bytes);
    std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make_seeds FOLDER\n", stderr);
        return 2;
    }
    const std::string icon = std::string(argv[1]) + "/icon/";
    const std::string logo = std::string(argv[1]) + "/logo/";

    BmpRecipe sheet;
    sheet.pixel = pattern;
    sheet.width = icon::sheet_columns + 1;
    sheet.palette = std::vector<test::Colour>(2, test::Colour{0, 0, 0, 0});
    seed(icon + "width513-two-colours.bmp", make_bmp(sheet));
    BmpRecipe big_header = sheet;
    big_header.width = icon::sheet_columns;
    big_header.gap = 3000;
    seed(icon + "header-area-over-2048.bmp", make_bmp(big_header));
    BmpRecipe broken = sheet;
    broken.width = icon::max_width + 1;
    seed(icon + "width2049.bmp", headers_only(broken));
    broken.width = icon::sheet_columns;
    broken.height = -icon::sheet_rows;
    seed(icon + "top-down.bmp", headers_only(broken));
    broken.height = icon::sheet_rows;
    broken.compression = BI_JPEG;
    seed(icon + "jpeg.bmp", headers_only(broken));

    BmpRecipe deep = sheet;
    deep.width = icon::sheet_columns;
    deep.palette.reset();
    seed(icon + "one-bit.bmp", make_bmp(changed(deep, 1, BI_RGB)));
    seed(icon + "four-bits.bmp", make_bmp(changed(deep, 4, BI_RGB)));
    seed(icon + "one-bit-bitfields.bmp", make_bmp(changed(deep, 1, BI_BITFIELDS)));
    seed(icon + "two-bits.bmp", make_bmp(changed(deep, 2, BI_RGB)));
    seed(icon + "rgb16.bmp", cut_for_fuzzer(true_colour(deep, 16, BI_RGB)));
    seed(icon + "rgb16-565.bmp", cut_for_fuzzer(true_colour(deep, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F, 0})));
    seed(icon + "rgb24.bmp", cut_for_fuzzer(true_colour(deep, 24, BI_RGB)));
    seed(icon + "rgb24-top-down.bmp", cut_for_fuzzer(true_colour(deep, 24, BI_RGB, {}, true)));
    seed(icon + "rgb32.bmp", cut_for_fuzzer(true_colour(deep, 32, BI_RGB)));
    seed(icon + "rgb32-alpha-bitfields.bmp",
         cut_for_fuzzer(true_colour(deep, 32, BI_ALPHABITFIELDS, {0xFF0000, 0xFF00, 0xFF, 0xFF000000})));
    seed(icon + "rgb16-masks-overlap.bmp", headers_only(changed(deep, 16, BI_BITFIELDS)));
    BmpRecipe tall = deep;
    tall.height = -560;
    seed(icon + "eight-bits-top-down-tall.bmp", make_bmp(changed(tall, 8, BI_RGB)));
    BmpRecipe padded = changed(sheet, 8, BI_RLE8);
    padded.rle_padding = true;
    seed(icon + "rle8-width513.bmp", make_bmp(padded));
    seed(icon + "rle4.bmp", make_bmp(changed(deep, 4, BI_RLE4)));
    // End of bitmap at once: every pixel index 0.
    seed(icon + "rle8-ends-at-once.bmp", with_codes(changed(deep, 8, BI_RLE8), {0, 1}));
    // A run, an end of line, a move over rows, a literal, a move past the row.
    seed(icon + "rle8-moves.bmp", with_codes(changed(deep, 8, BI_RLE8), {5, 1, 0, 0, 0,   2, 10, 200, 0,   3, 1, 0,
                                                                         2, 0, 0, 2, 255, 0, 0,  2,   255, 0, 0, 1}));
    seed(icon + "rle4-moves.bmp",
         with_codes(changed(deep, 4, BI_RLE4), {7, 0x12, 0, 0, 0, 2, 3, 100, 0, 5, 0x12, 0x30, 0, 0, 0, 0, 0, 1}));

    BmpRecipe picture;
    picture.width = logo::picture_width;
    picture.height = logo::picture_height;
    picture.bit_count = logo::picture_bit_count;
    picture.pixel = pattern;
    picture.palette = std::vector<test::Colour>(logo::palette_entries, test::Colour{1, 2, 3, 4});
    seed(logo + "logo.bmp", make_bmp(picture));
    BmpRecipe short_table = picture;
    short_table.palette->resize(2);
    seed(logo + "two-colour-entries.bmp", make_bmp(short_table));
    BmpRecipe far_table = picture;
    far_table.info_size = logo::max_bi_size;
    seed(logo + "colour-table-at-1984.bmp", make_bmp(far_table));
    Bytes cut = make_bmp(picture);
    cut.resize(cut.size() / 2);
    seed(logo + "ends-inside-rows.bmp", cut);
    seed(logo + "rle4.bmp", make_bmp(changed(picture, 4, BI_RLE4)));
    seed(logo + "one-bit.bmp", make_bmp(changed(picture, 1, BI_RGB)));
    seed(logo + "eight-bits.bmp", make_bmp(changed(picture, 8, BI_RGB)));
    seed(logo + "rle8.bmp", make_bmp(changed(picture, 8, BI_RLE8)));
    seed(logo + "four-bits-bitfields.bmp", make_bmp(changed(picture, 4, BI_BITFIELDS)));
    seed(logo + "two-bits.bmp", make_bmp(changed(picture, 2, BI_RGB)));
    BmpRecipe top_down = changed(picture, 4, BI_RGB);
    top_down.height = -115;
    seed(logo + "four-bits-top-down.bmp", make_bmp(top_down));
    // Rows of few colours: bytes of noise, masked to 2 levels a channel.
    Bytes few = true_colour(picture, 24, BI_RGB);
    for (std::size_t i = test::le(few, bmp::offset::bfOffBits, 4); i < few.size(); ++i) {
        few[i] &= 0x80;
    }
    seed(logo + "rgb24-eight-colours.bmp", cut_for_fuzzer(few, 40000));
    seed(logo + "rgb24.bmp", cut_for_fuzzer(true_colour(picture, 24, BI_RGB), 40000));
    seed(logo + "rgb16-565.bmp",
         cut_for_fuzzer(true_colour(picture, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F, 0}), 40000));
    seed(logo + "rgb32-101010.bmp",
         cut_for_fuzzer(true_colour(picture, 32, BI_BITFIELDS, {0x3FF00000, 0xFFC00, 0x3FF, 0}), 40000));
    seed(logo + "rgb32-top-down.bmp", cut_for_fuzzer(true_colour(picture, 32, BI_RGB, {}, true), 40000));
    BmpRecipe high = changed(picture, 8, BI_RGB);
    high.pixel = [](int x, int y) { return x == 9 && y == 100 ? 16U : pattern(x, y); };
    seed(logo + "eight-bits-index-16.bmp", make_bmp(high));
    seed(logo + "rle8-moves.bmp", with_codes(changed(picture, 8, BI_RLE8), {5, 1, 0, 0, 0,   2, 10, 50, 0, 3, 1, 2,
                                                                            3, 0, 0, 2, 255, 0, 0,  2,  9, 0, 0, 1}));
    seed(logo + "rle4-moves.bmp",
         with_codes(changed(picture, 4, BI_RLE4), {7, 0x12, 0, 0, 0, 2, 3, 100, 0, 5, 0x12, 0x30, 0, 0, 0, 0, 0, 1}));
    BmpRecipe narrow = picture;
    narrow.width = logo::picture_width - 1;
    seed(logo + "width263.bmp", headers_only(narrow));
    return 0;
}
