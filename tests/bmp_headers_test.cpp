// The shared header reading over real files, where the length of the input is
// known: a pixel-data offset past the end of the file is refused before anything
// after the file header is read.  Through a pipe it is read through instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "bmp/bmp.hpp"
#include "tests/support.hpp"

namespace {

using test::Bytes;

// A BMP file header whose bfOffBits is `off_bits`, then `more` bytes of zeros.
Bytes header_with_offset(std::uint32_t off_bits, std::size_t more)
{
    Bytes bytes(14 + more, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    test::put_le32(bytes, 10, off_bits);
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

}  // namespace
