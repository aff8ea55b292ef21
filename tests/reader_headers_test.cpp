// The header checks both readers make alike (file header, header area, bit count,
// coding), one table run over each reader's own picture with its own texts.  What
// only one reader refuses (size, colour table, index above 15, rows) is in
// icon_sheet_test.cpp and logo_picture_test.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cases.hpp"
#include "icon_support.hpp"
#include "logo_support.hpp"

namespace {

using test::BmpRecipe;
using test::Bytes;
using test::cut;
using test::make_bmp;

const std::u8string header_1 = u8"ヘッダ読み込み失敗(1)\n";
const std::u8string header_2 = u8"ヘッダ読み込み失敗(2)\n";
const std::u8string not_bmp = u8"BMPファイルではありません\n";
const std::u8string compressed = u8"圧縮BMPには対応していません\n";

struct Outcome {
    int result;
    std::string output;
};

// A reader: a picture it takes, its run over a file, and its own texts.
struct Reader {
    std::string name;
    BmpRecipe (*picture)();
    Outcome (*run)(Bytes bytes);
    std::u8string depth;   // a bit count it does not take
    std::u8string narrow;  // a picture too narrow
};

const Reader icon_reader{"Icon", [] { return test::sheet(); },
                         [](Bytes bytes) {
                             test::ReaderRun run = test::read_sheet(std::move(bytes));
                             return Outcome{run.result, std::move(run.output)};
                         },
                         u8"256色BMP以外には対応していません\n", u8"BMPの水平サイズが足りません\n"};

const Reader logo_reader{"Logo", test::random_logo,
                         [](Bytes bytes) {
                             test::LogoRun run = test::read_logo(std::move(bytes));
                             return Outcome{run.result, std::move(run.output)};
                         },
                         u8"16色BMP以外には対応していません\n", u8"BMPの水平サイズが不正です\n"};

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
    const std::u8string* message;  // a shared text, or null for the reader's own below
    std::u8string Reader::*own;
};

Row shared(std::string name, Bytes (*file)(const Reader&), const std::u8string& message)
{
    return {std::move(name), file, &message, nullptr};
}

Row own(std::string name, Bytes (*file)(const Reader&), std::u8string Reader::*message)
{
    return {std::move(name), file, nullptr, message};
}

// In the order the readers test: file header, header area, bit count, coding.
const std::vector<Row> rows{
    shared(
        "Empty", [](const Reader&) { return Bytes{}; }, header_1),
    shared(
        "ThirteenBytes", [](const Reader& r) { return cut(make_bmp(r.picture()), 13); }, header_1),
    shared(
        "FirstByteNotB", [](const Reader& r) { return with_byte(r, 0, 'b'); }, not_bmp),
    shared(
        "SecondByteNotM", [](const Reader& r) { return with_byte(r, 1, 'A'); }, not_bmp),
    shared(
        "NotBMWhateverFollows", [](const Reader&) { return Bytes(14, 0); }, not_bmp),
    shared(
        "FileHeaderOnly", [](const Reader& r) { return cut(make_bmp(r.picture()), 14); }, header_2),
    shared(
        "EndsBeforeOffBits",
        [](const Reader& r) {
            const Bytes b = make_bmp(r.picture());
            return cut(b, off_bits(b) - 1);
        },
        header_2),
    shared(
        "OffBitsBelowFileHeader", [](const Reader& r) { return with_field(r, 10, 13); }, header_2),
    shared(
        "OffBitsTwo", [](const Reader& r) { return with_field(r, 10, 2); }, header_2),
    shared(
        "OffBitsZero", [](const Reader& r) { return with_field(r, 10, 0); }, header_2),
    shared(
        "OffBitsHuge", [](const Reader& r) { return with_field(r, 10, 0xFFFFFFFF); }, header_2),
    shared(
        "LongHeaderAreaEndsInside",
        [](const Reader& r) {
            return cut(test::make_bmp_changed(r.picture(), [](BmpRecipe& s) { s.gap = 5000; }), 4000);
        },
        header_2),
    own(
        "OffBitsFourteenReadsBitCountZero", [](const Reader& r) { return with_field(r, 10, 14); }, &Reader::depth),
    own(
        "HeaderAreaEndsBeforeBitCount", [](const Reader& r) { return with_field(r, 10, 28); }, &Reader::depth),
    own(
        "TwoBits", [](const Reader& r) { return saved_as(r, 2, 0); }, &Reader::depth),
    own(
        "SixteenBits", [](const Reader& r) { return saved_as(r, 16, 0); }, &Reader::depth),
    own(
        "TrueColour", [](const Reader& r) { return saved_as(r, 24, 0); }, &Reader::depth),
    own(
        "TrueColourSmall", [](const Reader& r) { return saved_as(r, 24, 0, 10, 10); }, &Reader::depth),
    own(
        "BitCountBeforeCompression", [](const Reader& r) { return saved_as(r, 24, 4); }, &Reader::depth),
    own(
        "BitCountBeforeBitFields", [](const Reader& r) { return saved_as(r, 32, 3); }, &Reader::depth),
    shared(
        "RunLength4OnEightBits", [](const Reader& r) { return saved_as(r, 8, 2); }, compressed),
    shared(
        "RunLength8OnFourBits", [](const Reader& r) { return saved_as(r, 4, 1); }, compressed),
    shared(
        "RunLength8OnOneBit", [](const Reader& r) { return saved_as(r, 1, 1); }, compressed),
    shared(
        "RunLength4OnOneBit", [](const Reader& r) { return saved_as(r, 1, 2); }, compressed),
    shared(
        "Jpeg", [](const Reader& r) { return coded_as(r, 4); }, compressed),
    shared(
        "Png", [](const Reader& r) { return coded_as(r, 5); }, compressed),
    shared(
        "UnknownCompression", [](const Reader& r) { return coded_as(r, 7); }, compressed),
    shared(
        "UnknownCompressionSixteen", [](const Reader& r) { return coded_as(r, 0x10); }, compressed),
    shared(
        "CompressedBeforeSize", [](const Reader& r) { return coded_as(r, 4, 100); }, compressed),
    shared(
        "CompressedBeforeSizeWidth10", [](const Reader& r) { return coded_as(r, 4, 10); }, compressed),
    own(
        "BitFieldsArePlainSoSizeDecides", [](const Reader& r) { return coded_as(r, 3, 100); }, &Reader::narrow),
    own(
        "BitFieldsArePlainSoSizeDecidesWidth10", [](const Reader& r) { return coded_as(r, 3, 10); }, &Reader::narrow),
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
    const std::u8string& message = row.message != nullptr ? *row.message : reader.*row.own;
    const Outcome run = reader.run(row.file(reader));
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.output, test::printed(message));
}

INSTANTIATE_TEST_SUITE_P(Readers, HeaderRefused, testing::ValuesIn(cases()), test::case_name);

}  // namespace
