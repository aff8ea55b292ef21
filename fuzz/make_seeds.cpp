// Writes the fuzzers' seed inputs: valid edge-size pictures and broken ones,
// small where the reader refuses them before any row, and a picture of every depth
// and coding the readers take (1, 4 and 8 bits, run-length encoded, bit fields),
// with run-length ones that move, end early or run past a row.  The seeds are committed;
// run this again only when they are to change:  make_seeds fuzz/seeds
#include <cstdio>
#include <string>

#include "bmp/bmp_write.hpp"
#include "icon_layout.hpp"
#include "icon_sheet.hpp"
#include "logo_layout.hpp"
#include "logo_picture.hpp"
#include "support.hpp"

namespace {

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
