// The row decoder over the BMP suite's run-length images at their own size, which
// neither program accepts: each encoded image gives the colour indices its plain
// twin holds (read by the tests' own BMP reader), the ones that move about or end
// early decode whole, and the damaged ones are found damaged.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp/bmp_rows.hpp"
#include "tests/bmp_model.hpp"
#include "tests/cases.hpp"
#include "tests/support.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path suite_dir = BMPSUITE_DIR;

struct Decoding {
    bmp::RowResult result;                       // of the first row that fails, or ok
    int rows;                                    // rows delivered complete
    std::vector<std::vector<unsigned>> indices;  // those rows, bottom row first
};

// Decodes every row of a bottom-up suite image, as far as it goes.
Decoding decode(const std::string& name)
{
    const test::Bytes bytes = test::read_file(suite_dir / name);
    const int width = static_cast<int>(test::le(bytes, 18, 4));
    const int height = static_cast<int>(test::le(bytes, 22, 4));
    const auto bit_count = static_cast<unsigned>(test::le(bytes, 28, 2));
    const std::optional<bmp::Coding> coding = bmp::pixel_coding(bit_count, test::le(bytes, 30, 4));
    EXPECT_TRUE(coding.has_value()) << name;

    test::MemoryFile input(bytes);
    bmp::RowBuffer headers{};
    EXPECT_EQ(bmp::read_headers(input.get(), headers, bytes.size()), bmp::HeaderResult::ok) << name;
    std::array<unsigned char, 2048> packed{};
    std::array<unsigned char, 2048> row{};
    bmp::RowDecoder rows(input.get(), {width, static_cast<int>(bit_count), coding.value_or(bmp::Coding::plain)},
                         packed);
    Decoding d{bmp::RowResult::ok, 0, {}};
    for (; d.rows < height; ++d.rows) {
        d.result = rows.next_row(row);
        if (d.result != bmp::RowResult::ok) {
            break;
        }
        d.indices.emplace_back(row.begin(), row.begin() + width);
    }
    return d;
}

struct Twins {
    std::string name;
    std::string encoded;
    std::string plain;
};

using test::PrintTo;

class EncodedImage : public testing::TestWithParam<Twins> {};

TEST_P(EncodedImage, HoldsTheIndicesOfItsPlainTwin)
{
    const Decoding d = decode(GetParam().encoded);
    ASSERT_EQ(d.result, bmp::RowResult::ok);
    const std::optional<test::Picture> plain = test::read_picture(test::read_file(suite_dir / GetParam().plain));
    ASSERT_TRUE(plain.has_value());
    ASSERT_EQ(d.rows, plain->height);
    for (int r = 0; r < plain->height; ++r) {
        for (int x = 0; x < plain->width; ++x) {
            ASSERT_EQ(d.indices[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)],
                      plain->at(x, plain->height - 1 - r))
                << "pixel " << x << " of stored row " << r;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Suite, EncodedImage,
                         testing::Values(Twins{"Rle8", "g/pal8rle.bmp", "g/pal8.bmp"},
                                         Twins{"Rle4", "g/pal4rle.bmp", "g/pal4.bmp"}),
                         test::case_name);

struct Image {
    std::string name;
    std::string file;
    bmp::RowResult result;
};

class SuiteImage : public testing::TestWithParam<Image> {};

TEST_P(SuiteImage, DecodesAsFarAsItsCodesAllow)
{
    EXPECT_EQ(decode(GetParam().file).result, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Suite, SuiteImage,
                         testing::Values(
                             // Moves and an early end of bitmap leave pixels at index 0, and the rows complete.
                             Image{"Rle8Moves", "q/pal8rletrns.bmp", bmp::RowResult::ok},
                             Image{"Rle4Moves", "q/pal4rletrns.bmp", bmp::RowResult::ok},
                             Image{"Rle8EndsEarly", "q/pal8rlecut.bmp", bmp::RowResult::ok},
                             Image{"Rle4EndsEarly", "q/pal4rlecut.bmp", bmp::RowResult::ok},
                             // Runs, literals or moves past the end of a row.
                             Image{"BadRle8", "b/badrle.bmp", bmp::RowResult::damaged},
                             Image{"BadRle8Bis", "b/badrlebis.bmp", bmp::RowResult::damaged},
                             Image{"BadRle8Ter", "b/badrleter.bmp", bmp::RowResult::damaged},
                             Image{"BadRle4", "b/badrle4.bmp", bmp::RowResult::damaged},
                             Image{"BadRle4Bis", "b/badrle4bis.bmp", bmp::RowResult::damaged},
                             Image{"BadRle4Ter", "b/badrle4ter.bmp", bmp::RowResult::damaged}),
                         test::case_name);

}  // namespace
