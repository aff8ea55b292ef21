// The packing of pixel rows into the system-icon and boot-icon layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>

#include "icon/icon_packing.hpp"
#include "tests/file_layouts.hpp"

namespace {

using icon::row_buffer;
using icon::system_icon_image;

TEST(PackPixelByte, ZeroIndexIsASetBitLeftmostPixelInBit7)
{
    row_buffer.fill(9);
    const unsigned char pixels[8] = {0, 1, 0, 0, 255, 0, 7, 0};  // 1 0 1 1 0 1 0 1
    std::copy(std::begin(pixels), std::end(pixels), row_buffer.begin() + 40);
    system_icon_image.fill(0x5A);

    icon::pack_pixel_byte(40, 1000);

    EXPECT_EQ(system_icon_image[1000], 0xB5);
    EXPECT_EQ(std::count(system_icon_image.begin(), system_icon_image.end(), 0x5A), 32767);
}

TEST(PackPixelByte, EveryPatternOfZeroPixels)
{
    // Every choice of which of the 8 pixels are index 0, the others of several
    // non-zero values, against the rule pixel by pixel.
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
        for (std::size_t first = 0; first < 5; ++first) {
            const unsigned char others[] = {1, 0x7F, 0x80, 0xFE, 0xFF};
            unsigned want = 0;
            for (std::size_t i = 0; i < 8; ++i) {
                const bool zero = (pattern >> i & 1U) != 0;
                row_buffer[100 + i] = zero ? 0 : others[(first + i) % 5];
                want = want << 1 | (zero ? 1U : 0U);
            }
            icon::pack_pixel_byte(100, 77);
            ASSERT_EQ(system_icon_image[77], want) << "pattern " << pattern << ", first " << first;
        }
    }
}

TEST(PackPixelByte, AllZeroAndNoZero)
{
    row_buffer.fill(0);
    icon::pack_pixel_byte(0, 0);
    EXPECT_EQ(system_icon_image[0], 0xFF);
    row_buffer.fill(1);
    icon::pack_pixel_byte(0, 0);
    EXPECT_EQ(system_icon_image[0], 0x00);
}

// One black pixel (x, Y) of a sheet row lands on exactly one bit.
struct Mapping {
    int x, sheet_y;
    bool boot;
    std::size_t byte;
    int bit;
};

void PrintTo(const Mapping& m, std::ostream* os)
{
    *os << "x" << m.x << "_y" << m.sheet_y;
}

class WorkedMapping : public testing::TestWithParam<Mapping> {};

TEST_P(WorkedMapping, OnePixelSetsOneBit)
{
    const Mapping m = GetParam();
    row_buffer.fill(1);
    row_buffer[static_cast<std::size_t>(m.x)] = 0;
    system_icon_image.fill(0);

    if (m.boot) {
        icon::pack_boot_row(m.sheet_y - 512);
    } else {
        icon::pack_system_row(m.sheet_y / 32, m.sheet_y % 32);
    }

    // The boot strip is packed in the first 1024 bytes of the system-icon image.
    const std::size_t size = m.boot ? test::boot_icon_file.size : test::system_icon_file.size;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned want = i == m.byte ? 1U << m.bit : 0U;
        ASSERT_EQ(system_icon_image[i], want) << "byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sheet, WorkedMapping,
                         testing::Values(Mapping{0, 0, false, 0, 7}, Mapping{100, 40, false, 2464, 3},
                                         Mapping{37, 200, false, 12448, 2}, Mapping{511, 511, false, 32767, 0},
                                         Mapping{0, 512, true, 0, 7}, Mapping{255, 543, true, 1023, 0}));

TEST(PackRows, UnusedColumnsChangeNothing)
{
    // Columns from 512 on (system icons) and from 256 on (boot strip) are not packed.
    row_buffer.fill(1);
    std::fill(row_buffer.begin() + 512, row_buffer.end(), 0);
    system_icon_image.fill(0);
    icon::pack_system_row(3, 7);
    std::fill(row_buffer.begin() + 256, row_buffer.end(), 0);
    icon::pack_boot_row(5);
    EXPECT_EQ(std::count(system_icon_image.begin(), system_icon_image.end(), 0), 32768);
}

}  // namespace
