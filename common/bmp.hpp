// What both converters do alike with a BMP input and an output file: reading the
// file header and the header area, little-endian fields, messages and whole writes.
// Header-only, so each program builds its own copy and the two link nothing together.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace bmp {

// Each program's row buffer: file header, then header area, then one pixel row.
inline constexpr std::size_t row_buffer_size = 2048;
using RowBuffer = std::array<unsigned char, row_buffer_size>;

// BMP file header (14 bytes) and the fields of the 40-byte information header,
// by offset.  Information-header offsets count from file offset 14, which is
// where the header area lands in the row buffer.
//
//   file offset  0   2      6           10
//               +----+------+-----------+----------+
//               | BM |bfSize|bfReserved | bfOffBits|
//               +----+------+-----------+----------+
//   header area 0        4        8         12       14         16             20
//               +--------+--------+---------+--------+----------+--------------+--
//               | biSize |biWidth |biHeight |biPlanes|biBitCount|biCompression | ...
//               +--------+--------+---------+--------+----------+--------------+--
//               then the colour table (4-byte RGBQUAD entries) and any gap, up to bfOffBits
inline constexpr std::size_t file_header_size = 14;
inline constexpr std::size_t bf_off_bits = 10;
inline constexpr std::size_t bi_size = 0;
inline constexpr std::size_t bi_width = 4;
inline constexpr std::size_t bi_height = 8;
inline constexpr std::size_t bi_bit_count = 14;
inline constexpr std::size_t bi_compression = 16;

template <std::size_t Offset>
constexpr std::uint16_t le16(const RowBuffer& buffer)
{
    static_assert(Offset + 2 <= row_buffer_size);
    return static_cast<std::uint16_t>(buffer[Offset] | buffer[Offset + 1] << 8);
}

template <std::size_t Offset>
constexpr std::uint32_t le32(const RowBuffer& buffer)
{
    static_assert(Offset + 4 <= row_buffer_size);
    return static_cast<std::uint32_t>(buffer[Offset]) | static_cast<std::uint32_t>(buffer[Offset + 1]) << 8 |
           static_cast<std::uint32_t>(buffer[Offset + 2]) << 16 | static_cast<std::uint32_t>(buffer[Offset + 3]) << 24;
}

template <std::size_t Offset>
constexpr std::int32_t le32_signed(const RowBuffer& buffer)
{
    return static_cast<std::int32_t>(le32<Offset>(buffer));
}

enum class HeaderResult { ok, file_header_short, not_bmp, header_area_short };

// Reads the file header, tests "BM", then reads the header area (file offset 14
// up to bfOffBits) into the buffer from its first byte, so the input ends up
// standing at the first pixel row without a seek.  Of a header area longer than
// the buffer, the first 2048 bytes are kept and the rest is read and dropped.
// A bfOffBits below 14 cannot point past the file header and counts as short.
inline HeaderResult read_headers(std::FILE* input, RowBuffer& buffer)
{
    if (std::fread(buffer.data(), 1, file_header_size, input) != file_header_size) {
        return HeaderResult::file_header_short;
    }
    if (buffer[0] != 'B' || buffer[1] != 'M') {
        return HeaderResult::not_bmp;
    }
    const std::uint32_t off_bits = le32<bf_off_bits>(buffer);
    if (off_bits < file_header_size) {
        return HeaderResult::header_area_short;
    }
    std::size_t left = off_bits - file_header_size;
    const std::size_t kept = std::min(left, buffer.size());
    if (std::fread(buffer.data(), 1, kept, input) != kept) {
        return HeaderResult::header_area_short;
    }
    left -= kept;
    std::array<unsigned char, 1024> dropped;
    while (left > 0) {
        const std::size_t part = std::min(left, dropped.size());
        if (std::fread(dropped.data(), 1, part, input) != part) {
            return HeaderResult::header_area_short;
        }
        left -= part;
    }
    return HeaderResult::ok;
}

// A program's own texts for the three ways the headers can fail.
struct HeaderMessages {
    const char* file_header_short;
    const char* not_bmp;
    const char* header_area_short;
};

// A message text already ends in a line feed; one more leaves an empty line after it.
inline void print_message(const char* text)
{
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
}

// Prints why a picture is refused and gives the reader's result for it, 1.
inline int refuse(const char* message)
{
    print_message(message);
    return 1;
}

// read_headers, printing the program's message when they fail; true when they pass.
inline bool read_headers(std::FILE* input, RowBuffer& buffer, const HeaderMessages& say)
{
    switch (read_headers(input, buffer)) {
    case HeaderResult::ok: return true;
    case HeaderResult::file_header_short: print_message(say.file_header_short); break;
    case HeaderResult::not_bmp: print_message(say.not_bmp); break;
    case HeaderResult::header_area_short: print_message(say.header_area_short); break;
    }
    return false;
}

// Reads one pixel row of `stride` bytes (at most the buffer's size) in one call.
inline bool read_row(std::FILE* input, RowBuffer& buffer, std::size_t stride)
{
    return stride <= buffer.size() && std::fread(buffer.data(), 1, stride, input) == stride;
}

// Creates (or cuts) the file `name` and writes `size` bytes to it in one call.
// The stream is unbuffered, so the write's count tells whether the bytes reached
// the file: a buffered stream would report a full disk only at the close.
// Prints the matching failure message and returns false when the file is not whole.
inline bool write_output(const char* name, const unsigned char* data, std::size_t size, const char* open_failed,
                         const char* write_failed)
{
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr) {
        print_message(open_failed);
        return false;
    }
    const bool whole = std::setvbuf(file, nullptr, _IONBF, 0) == 0 && std::fwrite(data, 1, size, file) == size &&
                       std::fflush(file) == 0;
    if (!whole) {
        print_message(write_failed);
    }
    std::fclose(file);
    return whole;
}

}  // namespace bmp
