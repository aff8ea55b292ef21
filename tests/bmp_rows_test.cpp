// The row decoder over small hand-written pixel data: each case gives the bytes,
// the rows it must deliver (bottom row first, worked out from the coding's rules),
// how it ends, and how many bytes it may have read by then.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bmp/bmp_rows.hpp"
#include "tests/cases.hpp"
#include "tests/support.hpp"

namespace {

using bmp::Coding;
using bmp::RowResult;
using test::Bytes;
using Row = std::vector<unsigned>;

struct Stream {
    std::string name;
    int width;
    int bit_count;
    Coding coding;
    int rows;               // rows asked for
    Bytes data;             // from the first byte of the pixel data
    RowResult ends;         // what the last row asked for gives; every earlier one is ok
    std::vector<Row> want;  // the rows delivered complete, bottom row first
    long read;              // bytes read when the decoder stops
};

using test::PrintTo;

Row repeat(std::size_t n, unsigned index)
{
    return Row(n, index);
}

Row operator+(Row a, const Row& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Decoded : public testing::TestWithParam<Stream> {};

TEST_P(Decoded, GivesItsRows)
{
    const Stream& s = GetParam();
    test::MemoryFile input(s.data);
    std::array<unsigned char, 2048> packed{};
    std::array<unsigned char, 2048> indices{};
    bmp::RowDecoder rows(input.get(), {s.width, s.bit_count, s.coding}, packed);

    std::vector<Row> got;
    RowResult last = RowResult::ok;
    for (int r = 0; r < s.rows && last == RowResult::ok; ++r) {
        indices.fill(0xEE);  // a pixel the decoder leaves unset shows
        last = rows.next_row(indices);
        if (last == RowResult::ok) {
            got.emplace_back(indices.begin(), indices.begin() + s.width);
        }
    }

    EXPECT_EQ(last, s.ends);
    EXPECT_EQ(got, s.want);
    EXPECT_EQ(std::ftell(input.get()), s.read);
}

// RLE8 rows of width 6 are stored 8 pixels long; RLE4 rows of width 5 also 8.
const Stream streams[] = {
    // Plain rows: whole stored rows, padding included, the leftmost pixel in the high bits.
    {"PlainOneBit",
     10,
     1,
     Coding::plain,
     2,
     {0xA5, 0xC0, 0xFF, 0xFF, 0x00, 0x40, 0, 0},
     RowResult::ok,
     {{1, 0, 1, 0, 0, 1, 0, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
     8},
    {"PlainFourBits", 3, 4, Coding::plain, 1, {0x12, 0x3F, 0xFF, 0xFF, 0x99}, RowResult::ok, {{1, 2, 3}}, 4},
    {"PlainEightBits",
     3,
     8,
     Coding::plain,
     2,
     {7, 8, 9, 0xFF, 200, 0, 255, 0xFF},
     RowResult::ok,
     {{7, 8, 9}, {200, 0, 255}},
     8},
    {"PlainCutInsidePadding", 3, 8, Coding::plain, 1, {7, 8, 9}, RowResult::short_read, {}, 3},

    // Runs and literals.
    {"Runs",
     6,
     8,
     Coding::rle8,
     2,
     {3, 5, 3, 7, 0, 0, 6, 9, 0, 1},
     RowResult::ok,
     {{5, 5, 5, 7, 7, 7}, {9, 9, 9, 9, 9, 9}},
     8},
    {"OddLiteralPadded", 6, 8, Coding::rle8, 1, {0, 3, 1, 2, 3, 0, 3, 4}, RowResult::ok, {{1, 2, 3, 4, 4, 4}}, 8},
    {"EvenLiteralUnpadded", 6, 8, Coding::rle8, 1, {0, 4, 1, 2, 3, 4, 2, 8}, RowResult::ok, {{1, 2, 3, 4, 8, 8}}, 8},
    {"LiteralIntoPaddingReadWhole",
     6,
     8,
     Coding::rle8,
     1,
     {0, 7, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0},
     RowResult::ok,
     {{1, 2, 3, 4, 5, 6}},
     10},
    {"ShortLiteralPaddingMissing", 3, 8, Coding::rle8, 1, {0, 3, 1, 2, 3}, RowResult::short_read, {}, 5},

    // End of line, move, end of bitmap: what they pass over is index 0.
    {"EndOfLineMidRow",
     6,
     8,
     Coding::rle8,
     2,
     {2, 4, 0, 0, 6, 1},
     RowResult::ok,
     {{4, 4, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}},
     6},
    {"Move",
     6,
     8,
     Coding::rle8,
     3,
     {1, 3, 0, 2, 2, 1, 2, 5, 0, 0, 6, 6},
     RowResult::ok,
     {{3, 0, 0, 0, 0, 0}, {0, 0, 0, 5, 5, 0}, {6, 6, 6, 6, 6, 6}},
     12},
    {"MoveOverWholeRows",
     6,
     8,
     Coding::rle8,
     3,
     {0, 2, 0, 2, 2, 7, 0, 0, 0xFF},
     RowResult::ok,
     {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {7, 7, 0, 0, 0, 0}},
     8},
    {"EarlyEndOfBitmap",
     6,
     8,
     Coding::rle8,
     3,
     {6, 2, 0, 0, 1, 4, 0, 1, 0xFF, 0xFF},
     RowResult::ok,
     {{2, 2, 2, 2, 2, 2}, {4, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
     8},
    {"MoveUpPastTheLastRow",
     6,
     8,
     Coding::rle8,
     2,
     {2, 1, 0, 2, 1, 5, 0xFF},
     RowResult::ok,
     {{1, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
     6},

    // The stored row length: padding may be drawn on, nothing beyond it.
    {"RunIntoPaddingWidth513",
     513,
     8,
     Coding::rle8,
     1,
     {255, 1, 255, 1, 6, 2, 0, 0},
     RowResult::ok,
     {repeat(510, 1) + repeat(3, 2)},
     6},
    {"PaddingOfARowDoneIsReadWithTheNext",
     6,
     8,
     Coding::rle8,
     2,
     {6, 1, 2, 9, 0, 0, 6, 3},
     RowResult::ok,
     {{1, 1, 1, 1, 1, 1}, {3, 3, 3, 3, 3, 3}},
     8},
    {"RunPastStoredLength", 6, 8, Coding::rle8, 1, {9, 1, 0, 0}, RowResult::damaged, {}, 2},
    {"LiteralPastStoredLength", 6, 8, Coding::rle8, 1, {2, 1, 0, 7, 1, 2, 3, 4, 5, 6, 7, 0}, RowResult::damaged, {}, 4},
    {"PaddingRunPastStoredLength",
     6,
     8,
     Coding::rle8,
     2,
     {6, 1, 3, 1, 0, 0},
     RowResult::damaged,
     {{1, 1, 1, 1, 1, 1}},
     4},
    {"MovePastStoredLength", 6, 8, Coding::rle8, 1, {0, 2, 9, 0}, RowResult::damaged, {}, 4},
    {"MovePastStoredLengthEvenUpward", 6, 8, Coding::rle8, 1, {2, 1, 0, 2, 7, 5}, RowResult::damaged, {}, 6},
    {"MoveOntoStoredLengthThenRun",
     6,
     8,
     Coding::rle8,
     2,
     {0, 2, 8, 0, 1, 5},
     RowResult::damaged,
     {{0, 0, 0, 0, 0, 0}},
     6},
    {"MoveOntoStoredLengthThenEndOfLine",
     6,
     8,
     Coding::rle8,
     2,
     {0, 2, 8, 0, 0, 0, 4, 3, 0, 1},
     RowResult::ok,
     {{0, 0, 0, 0, 0, 0}, {3, 3, 3, 3, 0, 0}},
     10},

    // Where the reading stops, and streams cut short.
    {"RowsCompleteWithoutEndOfBitmap",
     6,
     8,
     Coding::rle8,
     2,
     {6, 1, 0, 0, 6, 2},
     RowResult::ok,
     {{1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2}},
     6},
    {"EndOfLineAfterTheLastRowNotRead",
     6,
     8,
     Coding::rle8,
     1,
     {6, 1, 0, 0, 0, 1},
     RowResult::ok,
     {{1, 1, 1, 1, 1, 1}},
     2},
    {"Empty", 6, 8, Coding::rle8, 1, {}, RowResult::short_read, {}, 0},
    {"CutInsideARun", 6, 8, Coding::rle8, 1, {3}, RowResult::short_read, {}, 1},
    {"CutInsideALiteral", 6, 8, Coding::rle8, 1, {0, 5, 1, 2}, RowResult::short_read, {}, 4},
    {"CutInsideAMove", 6, 8, Coding::rle8, 1, {0, 2, 1}, RowResult::short_read, {}, 3},
    {"CutBeforeTheLastRow", 6, 8, Coding::rle8, 2, {6, 1, 0, 0, 2, 2}, RowResult::short_read, {{1, 1, 1, 1, 1, 1}}, 6},

    // RLE4: runs alternate the two nibbles, literals are nibbles, high first.
    {"Rle4RunAlternates", 5, 4, Coding::rle4, 1, {5, 0x12}, RowResult::ok, {{1, 2, 1, 2, 1}}, 2},
    {"Rle4OddRuns", 5, 4, Coding::rle4, 1, {3, 0x34, 2, 0x56}, RowResult::ok, {{3, 4, 3, 5, 6}}, 4},
    {"Rle4RunIntoPadding", 5, 4, Coding::rle4, 1, {8, 0xAB}, RowResult::ok, {{0xA, 0xB, 0xA, 0xB, 0xA}}, 2},
    {"Rle4OddLiteralPadded", 5, 4, Coding::rle4, 1, {0, 5, 0x12, 0x34, 0x50, 0}, RowResult::ok, {{1, 2, 3, 4, 5}}, 6},
    {"Rle4OddLiteralUnpadded", 5, 4, Coding::rle4, 1, {0, 3, 0x12, 0x30, 2, 0x77}, RowResult::ok, {{1, 2, 3, 7, 7}}, 6},
    {"Rle4EvenLiteral", 5, 4, Coding::rle4, 1, {0, 4, 0x12, 0x34, 1, 0x90}, RowResult::ok, {{1, 2, 3, 4, 9}}, 6},
    {"Rle4LiteralIntoPadding",
     5,
     4,
     Coding::rle4,
     1,
     {0, 7, 0x12, 0x34, 0x56, 0x70},
     RowResult::ok,
     {{1, 2, 3, 4, 5}},
     6},
    {"Rle4Move",
     5,
     4,
     Coding::rle4,
     2,
     {0, 2, 3, 1, 2, 0xCD, 0, 0, 0xFF},
     RowResult::ok,
     {{0, 0, 0, 0, 0}, {0, 0, 0, 0xC, 0xD}},
     6},
    {"Rle4RunPastStoredLength", 5, 4, Coding::rle4, 1, {9, 0x11}, RowResult::damaged, {}, 2},
    {"Rle4LiteralPastStoredLength",
     5,
     4,
     Coding::rle4,
     1,
     {0, 9, 0x12, 0x34, 0x56, 0x78, 0x90, 0},
     RowResult::damaged,
     {},
     2},
    {"Rle4CutInsideALiteral", 5, 4, Coding::rle4, 1, {0, 5, 0x12}, RowResult::short_read, {}, 3},
};

INSTANTIATE_TEST_SUITE_P(Streams, Decoded, testing::ValuesIn(streams), test::case_name);

// True colour read as ink: 0 exactly where 299 R + 587 G + 114 B of the channels,
// each field v of n bits scaled as round(v * 255 / (2^n - 1)) in floating point here,
// is below the limit, and 1 elsewhere; and the same as ink_row gives of the colours
// delivered of the same row, the path of other decoders' rows.
struct Inks {
    std::string name;
    int bit_count;
    bmp::Masks masks;
    std::vector<std::uint32_t> pixels;
    unsigned threshold = 128;
};

std::uint32_t luma_of(std::uint32_t pixel, const bmp::Masks& m)
{
    const std::uint32_t weights[] = {299, 587, 114};
    std::uint32_t sum = 0;
    int i = 0;
    for (const std::uint32_t mask : {m.red, m.green, m.blue}) {
        const auto shift = static_cast<unsigned>(std::countr_zero(mask));
        const double top = static_cast<double>(mask >> shift);
        sum += weights[i++] *
               static_cast<std::uint32_t>(std::lround(static_cast<double>((pixel & mask) >> shift) * 255.0 / top));
    }
    return sum;
}

class InkRows : public testing::TestWithParam<Inks> {};

TEST_P(InkRows, AreInkBelowTheLimit)
{
    const Inks& c = GetParam();
    const int width = static_cast<int>(c.pixels.size());
    const auto bytes = static_cast<unsigned>(c.bit_count / 8);
    Bytes row(test::stride(width, static_cast<std::uint16_t>(c.bit_count)), 0);
    for (std::size_t x = 0; x < c.pixels.size(); ++x) {
        for (unsigned i = 0; i < bytes; ++i) {
            row[x * bytes + i] = static_cast<std::uint8_t>(c.pixels[x] >> (8 * i));
        }
    }
    const std::uint32_t limit = bmp::ink_limit(c.threshold);
    std::array<unsigned char, 2048> block{};
    std::array<unsigned char, 2048> inks{};
    std::array<std::uint32_t, 2048> colours{};
    std::array<unsigned char, 2048> inks_of_colours{};
    test::MemoryFile for_inks(row);
    test::MemoryFile for_colours(row);
    bmp::RowDecoder inked(for_inks.get(), {width, c.bit_count, Coding::plain, c.masks, 0, limit}, block);
    ASSERT_EQ(inked.next_row(inks), RowResult::ok);
    std::array<unsigned char, 2048> block2{};
    bmp::RowDecoder coloured(for_colours.get(), {width, c.bit_count, Coding::plain, c.masks}, block2);
    ASSERT_EQ(coloured.next_row(colours), RowResult::ok);
    const bmp::RowInk told =
        bmp::ink_row(std::span(colours).first(c.pixels.size()), limit, false, inks_of_colours.data());
    std::uint32_t greys = 0;
    std::uint32_t grey_inks = 0;
    for (std::size_t x = 0; x < c.pixels.size(); ++x) {
        const std::uint32_t l = luma_of(c.pixels[x], c.masks);
        const unsigned want = l < limit ? 0 : 1;
        EXPECT_EQ(inks[x], want) << "pixel " << x << " = " << c.pixels[x];
        EXPECT_EQ(inks_of_colours[x], want) << "pixel " << x << " = " << c.pixels[x];
        greys += l != 0 && l != 255000 ? 1 : 0;
        grey_inks += l != 0 && l != 255000 && want == 0 ? 1 : 0;
    }
    EXPECT_EQ(inked.row_ink().greys, greys);
    EXPECT_EQ(inked.row_ink().grey_inks, grey_inks);
    EXPECT_EQ(told.greys, greys);
    EXPECT_EQ(told.grey_inks, grey_inks);
}

const std::vector<Inks> inks_cases = {
    {"FiveFiveFive", 16, {0x7C00, 0x03E0, 0x001F}, {0x0000, 0x8000, 0x0001, 0x0020, 0x0400, 0x7FFF, 0xFFFF, 0x4210}},
    {"FiveSixFive", 16, {0xF800, 0x07E0, 0x001F}, {0x0000, 0x0001, 0x0020, 0x0800, 0xFFFF, 0x8410, 0x7BEF}},
    // Luma 127 999 is ink, 128 000 is not: (0, 173, 232) and (1, 189, 147).
    {"TwentyFourEdges", 24, {0xFF0000, 0x00FF00, 0x0000FF}, {0, 0xADE8, 0x01BD93, 0x111111, 0x808080, 0xFFFFFF}},
    {"ThresholdOne", 24, {0xFF0000, 0x00FF00, 0x0000FF}, {0, 0x000100, 0x010101, 0xFFFFFF}, 1},
    {"ThresholdTop", 24, {0xFF0000, 0x00FF00, 0x0000FF}, {0, 0xFFFFFE, 0xFFFFFF}, 255},
    {"ThirtyTwoAlphaAllZero", 32, {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000}, {0, 0x7F7F7F, 0xFFFFFF, 0x00800000}},
    // Fields of 10 bits.
    {"TenBitFields",
     32,
     {0x3FF00000, 0x000FFC00, 0x000003FF},
     {0, 1, 2, 3, 2 << 10, 3 << 10, 2 << 20 | 2 << 10 | 2, 3 << 20, 0xC0000000, 0x3FFFFFFF, 0x20080200}},
};

INSTANTIATE_TEST_SUITE_P(Masks, InkRows, testing::ValuesIn(inks_cases), test::case_name);

// Alpha: each channel laid on white as (c a + 255 (255 - a) + 127) / 255; a picture
// whose alpha is 0 in every row read is opaque; at the first non-zero alpha the rows
// before are told to be white (all their pixels transparent).
TEST(Alpha, IsLaidOnWhiteOnceAnyIsNotZero)
{
    const int width = 4;
    // Rows as stored: the first with every alpha 0, the second with alpha.
    const std::vector<std::uint32_t> pixels{0x00102030, 0x00000000, 0x00FFFFFF, 0x00808080,
                                            0xFF102030, 0x80000000, 0x00000000, 0x40C00000};
    Bytes file;
    for (const std::uint32_t p : pixels) {
        for (int i = 0; i < 4; ++i) {
            file.push_back(static_cast<std::uint8_t>(p >> (8 * i)));
        }
    }
    const auto on_white = [](unsigned c, unsigned a) { return (c * a + 255 * (255 - a) + 127) / 255; };
    const auto laid = [&](std::uint32_t p) {
        const unsigned a = p >> 24;
        return on_white(p >> 16 & 0xFF, a) << 16 | on_white(p >> 8 & 0xFF, a) << 8 | on_white(p & 0xFF, a);
    };
    test::MemoryFile input(file);
    std::array<unsigned char, 2048> block{};
    std::array<std::uint32_t, 2048> colours{};
    bmp::RowDecoder rows(input.get(), {width, 32, Coding::plain, bmp::default_masks(32)}, block);
    ASSERT_EQ(rows.next_row(colours), RowResult::ok);
    EXPECT_FALSE(rows.transparency_began());
    for (std::size_t x = 0; x < 4; ++x) {
        EXPECT_EQ(colours[x], pixels[x] & 0xFFFFFF) << x;  // opaque while every alpha is 0
    }
    ASSERT_EQ(rows.next_row(colours), RowResult::ok);
    EXPECT_TRUE(rows.transparency_began());
    for (std::size_t x = 0; x < 4; ++x) {
        EXPECT_EQ(colours[x], laid(pixels[4 + x])) << x;
    }
    EXPECT_EQ(rows.transparent_pixels(), 4U + 3U);  // the first row whole, and three of the second
    EXPECT_EQ(laid(0x80000000), 0x7F7F7FU);
    EXPECT_EQ(bmp::rgba_row_on_white(std::array<unsigned char, 4>{0, 0, 0, 0x80}, colours), 1U);
    EXPECT_EQ(colours[0], 0x7F7F7FU);
}

// A plain row taken packed is the stored row byte for byte, padding included; a row
// the input ends inside is a short read, the input then at its end.
TEST(PackedRows, AreTheStoredBytes)
{
    const Bytes data{0x12, 0x34, 0x5A, 0xEE, 0x9F, 0x00, 0x77};  // 5 pixels of 4 bits: 4 bytes a row
    test::MemoryFile input(data);
    std::array<unsigned char, 1024> block{};
    std::array<unsigned char, 8> packed{};
    packed.fill(0xCC);
    bmp::RowDecoder rows(input.get(), {5, 4, Coding::plain}, block);
    ASSERT_EQ(rows.next_packed_row(packed), RowResult::ok);
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 4), Bytes(data.begin(), data.begin() + 4));
    EXPECT_EQ(packed[4], 0xCC);  // nothing past the stored row
    EXPECT_EQ(rows.next_packed_row(packed), RowResult::short_read);
    rows.finish();
    EXPECT_EQ(std::ftell(input.get()), 7);
}

}  // namespace
