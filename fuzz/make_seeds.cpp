// Writes the fuzzers' seed inputs: valid edge-size pictures and broken ones,
// small where the reader refuses them before any row.  The seeds are committed;
// run this again only when they are to change:  make_seeds fuzz/seeds
#include <cstdio>
#include <string>

#include "support.hpp"

namespace {

using test::BmpRecipe;
using test::Bytes;

unsigned pattern(int x, int y)
{
    return static_cast<unsigned>(x * 3 + y * 5) % 7;
}

// Only the headers: enough for the reader to refuse the picture.
Bytes headers_only(const BmpRecipe& recipe)
{
    Bytes bytes = make_bmp(recipe);
    bytes.resize(14 + 40 + 16);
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
    sheet.width = 513;
    sheet.palette = std::vector<test::Colour>(2, test::Colour{0, 0, 0, 0});
    seed(icon + "width513-two-colours.bmp", make_bmp(sheet));
    BmpRecipe big_header = sheet;
    big_header.width = 512;
    big_header.gap = 3000;
    seed(icon + "header-area-over-2048.bmp", make_bmp(big_header));
    BmpRecipe broken = sheet;
    broken.width = 2049;
    seed(icon + "width2049.bmp", headers_only(broken));
    broken.width = 512;
    broken.height = -544;
    seed(icon + "top-down.bmp", headers_only(broken));
    broken.height = 544;
    broken.compression = 1;
    seed(icon + "rle8.bmp", headers_only(broken));
    broken.compression = 0;
    broken.bit_count = 4;
    seed(icon + "sixteen-colours.bmp", headers_only(broken));

    BmpRecipe picture;
    picture.width = 264;
    picture.height = 115;
    picture.bit_count = 4;
    picture.pixel = pattern;
    picture.palette = std::vector<test::Colour>(16, test::Colour{1, 2, 3, 4});
    seed(logo + "logo.bmp", make_bmp(picture));
    BmpRecipe short_table = picture;
    short_table.palette->resize(2);
    seed(logo + "two-colour-entries.bmp", make_bmp(short_table));
    BmpRecipe far_table = picture;
    far_table.info_size = 1984;
    seed(logo + "colour-table-at-1984.bmp", make_bmp(far_table));
    Bytes cut = make_bmp(picture);
    cut.resize(cut.size() / 2);
    seed(logo + "ends-inside-rows.bmp", cut);
    BmpRecipe rle = picture;
    rle.compression = 2;
    seed(logo + "rle4.bmp", headers_only(rle));
    BmpRecipe narrow = picture;
    narrow.width = 263;
    seed(logo + "width263.bmp", headers_only(narrow));
    return 0;
}
