// The header checks both readers make alike (file header, header area, bit count,
// coding), one table run over each reader's own picture with its own texts.  What
// only one reader refuses (size, colour table, index above 15, rows) is in
// icon_sheet_test.cpp and logo_picture_test.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/cases.hpp"
#include "tests/icon_support.hpp"
#include "tests/logo_support.hpp"
#include "tests/texts.hpp"

namespace {

using test::BmpRecipe;
using test::Bytes;
using test::cut;
using test::make_bmp;

struct Outcome {
    int result;
    std::string output;
};

// A reader: a picture it takes, its run over a file, and the texts of its refusals,
// the first four the same for both.
struct Reader {
    std::string name;
    BmpRecipe (*picture)();
    Outcome (*run)(Bytes bytes);
    std::u8string depth;   // a bit count it does not take
    std::u8string narrow;  // a picture too narrow
    std::u8string header_1 = texts::header_1;
    std::u8string header_2 = texts::header_2;
    std::u8string not_bmp = texts::not_bmp;
    std::u8string compressed = texts::compressed;
};

const Reader icon_reader{"Icon", [] { return test::sheet(); },
                         [](Bytes bytes) {
                             test::ReaderRun run = test::read_sheet(std::move(bytes));
                             return Outcome{run.result, std::move(run.output)};
                         },
                         texts::sheet_depth, texts::too_narrow};

const Reader logo_reader{"Logo", test::random_logo,
                         [](Bytes bytes) {
                             test::LogoRun run = test::read_logo(std::move(bytes));
                             return Outcome{run.result, std::move(run.output)};
                         },
                         texts::logo_depth, texts::width_wrong};

// The reader's picture saved with `bits` a pixel and biCompression `compression`;
// a width or height of 0 keeps the picture's own.
Bytes saved_as(const Reader& r, std::uint16_t bits, std::uint32_t compression, int width = 0, int height = 0)
{
    BmpRecipe recipe = r.picture();
    recipe.bit_count = bits;
    recipe.compression = compression;
    if (width != 0) {
        recipe.width = width;
    }
    if (height != 0) {
        recipe.height = height;
    }
    return make_bmp(recipe);
}

// The reader's picture saved at its own depth with biCompression `compression`.
Bytes coded_as(const Reader& r, std::uint32_t compression, int width = 0)
{
    return saved_as(r, r.picture().bit_count, compression, width);
}

Bytes with_field(const Reader& r, std::size_t offset, std::uint32_t value)
{
    return test::make_bmp_with_field(r.picture(), offset, value);
}

Bytes with_byte(const Reader& r, std::size_t offset, unsigned char value)
{
    Bytes b = make_bmp(r.picture());
    b[offset] = value;
    return b;
}

// The first file offset of the pixels, where the header area ends.
std::size_t off_bits(const Bytes& bmp)
{
    return test::le(bmp, 10, 4);
}

struct Row {
    std::string name;
    Bytes (*file)(const Reader&);
    std::u8string Reader::*message;
};

// In the order the readers test: file header, header area, bit count, coding.
const Row rows[]{
    Row{"Empty", [](const Reader&) { return Bytes{}; }, &Reader::header_1},
    Row{"ThirteenBytes", [](const Reader& r) { return cut(make_bmp(r.picture()), 13); }, &Reader::header_1},
    Row{"FirstByteNotB", [](const Reader& r) { return with_byte(r, 0, 'b'); }, &Reader::not_bmp},
    Row{"SecondByteNotM", [](const Reader& r) { return with_byte(r, 1, 'A'); }, &Reader::not_bmp},
    Row{"NotBMWhateverFollows", [](const Reader&) { return Bytes(14, 0); }, &Reader::not_bmp},
    Row{"FileHeaderOnly", [](const Reader& r) { return cut(make_bmp(r.picture()), 14); }, &Reader::header_2},
    Row{"EndsBeforeOffBits",
        [](const Reader& r) {
            const Bytes b = make_bmp(r.picture());
            return cut(b, off_bits(b) - 1);
        },
        &Reader::header_2},
    Row{"OffBitsBelowFileHeader", [](const Reader& r) { return with_field(r, 10, 13); }, &Reader::header_2},
    Row{"OffBitsTwo", [](const Reader& r) { return with_field(r, 10, 2); }, &Reader::header_2},
    Row{"OffBitsZero", [](const Reader& r) { return with_field(r, 10, 0); }, &Reader::header_2},
    Row{"OffBitsHuge", [](const Reader& r) { return with_field(r, 10, 0xFFFFFFFF); }, &Reader::header_2},
    Row{"LongHeaderAreaEndsInside",
        [](const Reader& r) {
            return cut(test::make_bmp_changed(r.picture(), [](BmpRecipe& s) { s.gap = 5000; }), 4000);
        },
        &Reader::header_2},
    Row{"OffBitsFourteenReadsBitCountZero", [](const Reader& r) { return with_field(r, 10, 14); }, &Reader::depth},
    Row{"HeaderAreaEndsBeforeBitCount", [](const Reader& r) { return with_field(r, 10, 28); }, &Reader::depth},
    Row{"ThreeBits", [](const Reader& r) { return saved_as(r, 3, 0); }, &Reader::depth},
    Row{"SixtyFourBits", [](const Reader& r) { return saved_as(r, 64, 0); }, &Reader::depth},
    Row{"FortyEightBits", [](const Reader& r) { return saved_as(r, 48, 0); }, &Reader::depth},
    Row{"TrueColourSmall", [](const Reader& r) { return saved_as(r, 24, 0, 10, 10); }, &Reader::narrow},
    Row{"BitCountBeforeCompression", [](const Reader& r) { return saved_as(r, 64, 4); }, &Reader::depth},
    Row{"BitCountBeforeBitFields", [](const Reader& r) { return saved_as(r, 64, 3); }, &Reader::depth},
    Row{"RunLength4OnEightBits", [](const Reader& r) { return saved_as(r, 8, 2); }, &Reader::compressed},
    Row{"RunLength8OnFourBits", [](const Reader& r) { return saved_as(r, 4, 1); }, &Reader::compressed},
    Row{"RunLength8OnOneBit", [](const Reader& r) { return saved_as(r, 1, 1); }, &Reader::compressed},
    Row{"RunLength4OnOneBit", [](const Reader& r) { return saved_as(r, 1, 2); }, &Reader::compressed},
    Row{"Jpeg", [](const Reader& r) { return coded_as(r, 4); }, &Reader::compressed},
    Row{"Png", [](const Reader& r) { return coded_as(r, 5); }, &Reader::compressed},
    Row{"UnknownCompression", [](const Reader& r) { return coded_as(r, 7); }, &Reader::compressed},
    Row{"UnknownCompressionSixteen", [](const Reader& r) { return coded_as(r, 0x10); }, &Reader::compressed},
    Row{"CompressedBeforeSize", [](const Reader& r) { return coded_as(r, 4, 100); }, &Reader::compressed},
    Row{"CompressedBeforeSizeWidth10", [](const Reader& r) { return coded_as(r, 4, 10); }, &Reader::compressed},
    Row{"BitFieldsArePlainSoSizeDecides", [](const Reader& r) { return coded_as(r, 3, 100); }, &Reader::narrow},
    Row{"BitFieldsArePlainSoSizeDecidesWidth10", [](const Reader& r) { return coded_as(r, 3, 10); }, &Reader::narrow},
};

struct Case {
    std::string name;
    const Reader* reader;
    const Row* row;
};

using test::PrintTo;

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const Reader* reader : {&icon_reader, &logo_reader}) {
        for (const Row& row : rows) {
            all.push_back({reader->name + "_" + row.name, reader, &row});
        }
    }
    return all;
}

class HeaderRefused : public testing::TestWithParam<Case> {};

TEST_P(HeaderRefused, PrintsItsOneMessage)
{
    const Reader& reader = *GetParam().reader;
    const Row& row = *GetParam().row;
    const std::u8string& message = reader.*row.message;
    const Outcome run = reader.run(row.file(reader));
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.output, test::printed(message));
}

INSTANTIATE_TEST_SUITE_P(Readers, HeaderRefused, testing::ValuesIn(cases()), test::case_name);

}  // namespace
