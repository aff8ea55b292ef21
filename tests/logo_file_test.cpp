// The splitting of 4-bit pixels into the logo file's four plane lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>

#include "logo_file.hpp"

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
    // 0xEE equals none of the four expected bytes, so the count at the end shows that nothing else
    // was written.
    logo_image.fill(0xEE);

    logo::pack_plane_bytes(8, 132 * 7 + 2);

    const std::size_t at = 4 + 132 * 7 + 2;
    // Plane 0 takes the lowest bit of each pixel, the leftmost in bit 7: 1, 0, 0, 0, 1, 0, 1, 0
    // gives 0x8A.
    EXPECT_EQ(logo_image[at], 0x8A);
    EXPECT_EQ(logo_image[at + 33], 0x49);
    EXPECT_EQ(logo_image[at + 66], 0x2A);
    EXPECT_EQ(logo_image[at + 99], 0x19);
    EXPECT_EQ(std::count(logo_image.begin(), logo_image.end(), 0xEE), 15360 - 4);
}

TEST(PackPlaneBytes, TargetsOutsideThePlanesAreIgnored)
{
    row_buffer.fill(0xFF);
    logo_image.fill(0);
    // One past the last group of the last row: its plane 3 byte would be 4 + 15081 + 99 = 15184,
    // just after the planes.
    logo::pack_plane_bytes(0, 132 * 114 + 33);
    // The target is in range here; the source, bytes 2045 to 2048, must be refused.
    logo::pack_plane_bytes(2045, 0);
    EXPECT_EQ(std::count(logo_image.begin(), logo_image.end(), 0), 15360);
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

    for (std::size_t k = 0; k < 33; ++k) {
        logo::pack_plane_bytes(4 * k, 132 * static_cast<std::size_t>(p.y) + k);
    }

    for (std::size_t i = 0; i < logo_image.size(); ++i) {
        unsigned want = 0;
        for (unsigned plane = 0; plane < 4; ++plane) {
            // A plane whose bit of c is clear stays 0: colour 5 sets bytes 5 and 71 but not 38 and
            // 104.
            if (i == p.bytes[plane] && (p.c >> plane & 1U) != 0) {
                want = 1U << p.bit;
            }
        }
        ASSERT_EQ(logo_image[i], want) << "byte " << i;
    }
}

// For x 10, y 0: byte 4 + 10 / 8 = 5, each further plane 33 on, bit 7 - 10 % 8 = 5.
INSTANTIATE_TEST_SUITE_P(Logo, WorkedPixel,
                         testing::Values(Pixel{10, 0, 5, {5, 38, 71, 104}, 5},
                                         Pixel{263, 114, 15, {15084, 15117, 15150, 15183}, 0},
                                         Pixel{0, 0, 9, {4, 37, 70, 103}, 7}));

}  // namespace
