// The splitting of 4-bit pixels into the logo file's four plane lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>

#include "logo/logo_packing.hpp"
#include "tests/file_layouts.hpp"

namespace {

using logo::logo_image;
using logo::row_buffer;

TEST(PackPlaneBytes, WorkedRun)
{
    // Pixels 1, 2, 4, 8, 15, 0, 5, 10 from left to right.
    row_buffer.fill(0);
    row_buffer[8] = 0x12;
    row_buffer[9] = 0x48;
    row_buffer[10] = 0xF0;
    row_buffer[11] = 0x5A;
    logo_image.fill(0xEE);

    logo::pack_plane_bytes(8, 132 * 7 + 2);

    const std::size_t at = 4 + 132 * 7 + 2;
    EXPECT_EQ(logo_image[at], 0x8A);
    EXPECT_EQ(logo_image[at + 33], 0x49);
    EXPECT_EQ(logo_image[at + 66], 0x2A);
    EXPECT_EQ(logo_image[at + 99], 0x19);
    EXPECT_EQ(std::count(logo_image.begin(), logo_image.end(), 0xEE), 15360 - 4);
}

TEST(PackPlaneBytes, EveryPixelPairInEveryPosition)
{
    // Each byte value in each of the 4 source places, the others random, against
    // the layout: bit p of pixel i of the first 8 goes to plane p, bit 7 - i.
    std::uint32_t seed = 12345;
    for (std::size_t place = 0; place < 4; ++place) {
        for (unsigned value = 0; value < 256; ++value) {
            std::array<unsigned, 8> pixels{};
            for (std::size_t i = 0; i < 4; ++i) {
                seed = seed * 1103515245 + 12345;
                const unsigned byte = i == place ? value : seed >> 16 & 0xFF;
                row_buffer[i] = static_cast<unsigned char>(byte);
                pixels[2 * i] = byte >> 4;
                pixels[2 * i + 1] = byte & 15;
            }
            logo::pack_plane_bytes(0, 0);
            for (int p = 0; p < 4; ++p) {
                unsigned want = 0;
                for (int i = 0; i < 8; ++i) {
                    want |= (pixels[static_cast<std::size_t>(i)] >> p & 1U) << test::logo_bit(i, 0, p).bit;
                }
                ASSERT_EQ(logo_image[test::logo_bit(0, 0, p).byte], want) << "place " << place << " value " << value;
            }
        }
    }
}

// One pixel (x, y) of colour index c, all others 0, packed as row y.
struct Pixel {
    int x, y;
    unsigned c;
    std::array<std::size_t, 4> bytes;  // plane 0 to 3
    int bit;
};

void PrintTo(const Pixel& p, std::ostream* os)
{
    *os << "x" << p.x << "_y" << p.y << "_c" << p.c;
}

class WorkedPixel : public testing::TestWithParam<Pixel> {};

TEST_P(WorkedPixel, LandsOnItsPlaneBits)
{
    const Pixel p = GetParam();
    row_buffer.fill(0);
    const auto x = static_cast<std::size_t>(p.x);
    row_buffer[x / 2] = static_cast<unsigned char>(x % 2 == 0 ? p.c << 4 : p.c);
    logo_image.fill(0);

    logo::pack_plane_row(p.y);

    for (std::size_t i = 0; i < logo_image.size(); ++i) {
        unsigned want = 0;
        for (unsigned plane = 0; plane < 4; ++plane) {
            if (i == p.bytes[plane] && (p.c >> plane & 1U) != 0) {
                want = 1U << p.bit;
            }
        }
        ASSERT_EQ(logo_image[i], want) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Logo, WorkedPixel,
                         testing::Values(Pixel{10, 0, 5, {5, 38, 71, 104}, 5},
                                         Pixel{263, 114, 15, {15084, 15117, 15150, 15183}, 0},
                                         Pixel{0, 0, 9, {4, 37, 70, 103}, 7}));

}  // namespace
