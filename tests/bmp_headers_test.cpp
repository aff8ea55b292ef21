// The shared header reading over real files, where the length of the input is
// known: a pixel-data offset past the end of the file is refused before anything
// after the file header is read.  Through a pipe it is read through instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "bmp/bmp.hpp"
#include "tests/support.hpp"

namespace {

using test::Bytes;

// A BMP file header whose bfOffBits is `off_bits`, then `more` bytes of zeros.
Bytes header_with_offset(std::uint32_t off_bits, std::size_t more)
{
    Bytes bytes = test::file_header(off_bits);
    bytes.resize(14 + more, 0);
    return bytes;
}

struct Opened {
    bmp::HeaderResult result;
    long position;
};

// The headers of `bytes` read from a file of them, which tells its length, into
// `opened`; a file that cannot be opened ends the test.
void read_from_file(const Bytes& bytes, Opened& opened)
{
    test::TempDir dir;
    test::write_file(dir / "input.bmp", bytes);
    std::FILE* file = std::fopen((dir / "input.bmp").string().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    bmp::RowBuffer buffer{};
    const bmp::HeaderResult result = bmp::read_headers(file, buffer, bytes.size());
    opened = {result, std::ftell(file)};
    std::fclose(file);
}

TEST(HeadersFromAFile, OffsetFFFFFFFFInASmallFileIsRefusedAtOnce)
{
    Opened opened{};
    ASSERT_NO_FATAL_FAILURE(read_from_file(header_with_offset(0xFFFFFFFF, 100), opened));
    EXPECT_EQ(opened.result, bmp::HeaderResult::header_area_short);
    EXPECT_EQ(opened.position, 14);
}

TEST(HeadersFromAFile, OffsetOnePastTheEndIsRefusedAtOnce)
{
    Opened opened{};
    ASSERT_NO_FATAL_FAILURE(read_from_file(header_with_offset(14 + 101, 100), opened));
    EXPECT_EQ(opened.result, bmp::HeaderResult::header_area_short);
    EXPECT_EQ(opened.position, 14);
}

TEST(HeadersFromAFile, OffsetAtTheEndReadsTheWholeHeaderArea)
{
    // No pixel data at all: the headers pass, and the rows will come up short.
    Opened opened{};
    ASSERT_NO_FATAL_FAILURE(read_from_file(header_with_offset(14 + 100, 100), opened));
    EXPECT_EQ(opened.result, bmp::HeaderResult::ok);
    EXPECT_EQ(opened.position, 114);
}

TEST(HeadersFromAPipe, OffsetPastTheEndIsReadThrough)
{
    const test::PipeFile pipe(header_with_offset(0xFFFFFFFF, 3000));
    std::FILE* file = pipe.get();
    bmp::RowBuffer buffer{};
    EXPECT_EQ(bmp::read_headers(file, buffer, std::nullopt), bmp::HeaderResult::header_area_short);
    // Everything the pipe held was read in the search for the pixel data.
    EXPECT_EQ(std::fgetc(file), EOF);
    EXPECT_TRUE(std::feof(file));
}

// Where the colour table of an indexed picture starts, and how many whole entries
// the header area holds: after the information header, after the three masks a
// 40-byte one with bit fields has only when the area holds them and the whole table.
struct TableCase {
    const char* what;
    std::uint32_t info_size;
    std::uint16_t bit_count;
    std::uint32_t compression;
    std::uint32_t colours_used;
    std::size_t header_area;  // bytes from file offset 14 to the pixels
    std::size_t table;        // where the table starts, in the header area
    std::size_t entries;
};

TEST(HeaderOf, TellsWhereTheColourTableIsAndHowManyEntriesItHas)
{
    const TableCase cases[] = {
        {"plain 8-bit", 40, 8, 0, 0, 40 + 1024, 40, 256},
        {"8-bit with bit fields and their masks", 40, 8, 3, 0, 40 + 12 + 1024, 52, 256},
        {"8-bit with bit fields, no room for masks", 40, 8, 3, 0, 40 + 1024, 40, 256},
        {"4-bit of two colours with bit fields", 40, 4, 3, 2, 40 + 12 + 8, 52, 2},
        {"4-bit with alpha bit fields, no room for masks", 40, 4, 6, 0, 40 + 64, 40, 16},
        {"version 5 header", 124, 4, 0, 16, 124 + 64, 124, 16},
        {"a table cut by the pixels", 40, 8, 0, 0, 40 + 4 * 10 + 3, 40, 10},
        {"no room for a table", 40, 1, 0, 0, 40, 40, 0},
    };
    for (const TableCase& c : cases) {
        Bytes area(bmp::row_buffer_size, 0);
        test::put_le32(area, 0, c.info_size);
        test::put_le16(area, 14, c.bit_count);
        test::put_le32(area, 16, c.compression);
        test::put_le32(area, 32, c.colours_used);
        bmp::RowBuffer buffer{};
        std::copy(area.begin(), area.end(), buffer.begin());
        const bmp::Header h = bmp::header_of(buffer, static_cast<std::uint32_t>(14 + c.header_area));
        EXPECT_EQ(h.colour_table, c.table) << c.what;
        EXPECT_EQ(h.colour_entries, c.entries) << c.what;
        EXPECT_EQ(h.pixels_at, 14 + c.header_area) << c.what;
    }
}

TEST(HeaderOf, TellsTheSizeTheDirectionAndTheMasks)
{
    Bytes area(bmp::row_buffer_size, 0);
    test::put_le32(area, 0, 40);
    test::put_le32(area, 4, 264);
    test::put_le32(area, 8, static_cast<std::uint32_t>(-115));
    test::put_le16(area, 14, 16);
    test::put_le32(area, 16, 3);
    test::put_le32(area, 40, 0xF800);  // 5-6-5
    test::put_le32(area, 44, 0x07E0);
    test::put_le32(area, 48, 0x001F);
    bmp::RowBuffer buffer{};
    std::copy(area.begin(), area.end(), buffer.begin());
    const bmp::Header h = bmp::header_of(buffer, 14 + 40 + 12);
    EXPECT_EQ(h.width, 264);
    EXPECT_EQ(h.stored_height, -115);
    EXPECT_EQ(h.rows, 115);
    EXPECT_TRUE(h.top_down);
    EXPECT_EQ(h.bit_count, 16);
    EXPECT_EQ(h.coding, bmp::Coding::plain);
    EXPECT_EQ(h.masks, (bmp::Masks{0xF800, 0x07E0, 0x001F, 0}));
}

}  // namespace
