// picture_header: what the page's worker asks of a chosen file's first bytes, answered
// by the programs' own header readers: whether it is a BMP or a PNG, its size, its
// depth and the colour table the programs see.  The page picks the program with it
// and shows it; the programs alone decide whether the file is accepted.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

#include "bmp/bmp.hpp"
#include "png/png.hpp"

namespace {

// The first bytes of a file: the headers and the colour table, with room to spare.
std::array<unsigned char, 65536> head{};
bmp::RowBuffer row_buffer{};

enum Kind : std::int32_t { other = 0, bmp_picture = 1, png_picture = 2 };

// Read by the worker as 32-bit words, in this order.
struct Answer {
    std::int32_t kind;
    std::int32_t width;
    std::int32_t height;  // a BMP's as stored: negative when the rows go top row first
    std::int32_t bit_count;
    std::int32_t colours;                   // entries of `colour`
    std::int32_t pixels_at;                 // a BMP's bfOffBits (the worker reads ahead from it)
    std::int32_t compression;               // a BMP's biCompression
    std::array<std::uint32_t, 256> colour;  // 0xRRGGBB
};
Answer answer{};

void read_bmp(std::size_t length)
{
    std::FILE* file = fmemopen(head.data(), length, "rb");
    if (file == nullptr) {
        return;
    }
    row_buffer.fill(0);
    bmp::HeaderFacts facts;
    const bool read = bmp::read_headers(file, row_buffer, std::nullopt, &facts) == bmp::HeaderResult::ok;
    std::fclose(file);
    if (!read) {
        return;
    }
    const bmp::Header header = bmp::header_of(row_buffer, facts.off_bits);
    answer.kind = bmp_picture;
    answer.width = header.width;
    answer.height = header.stored_height;
    answer.bit_count = header.bit_count;
    answer.pixels_at = static_cast<std::int32_t>(header.pixels_at);
    answer.compression = static_cast<std::int32_t>(header.compression);
    const std::size_t count = std::min(header.colour_entries, answer.colour.size());
    answer.colours = static_cast<std::int32_t>(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* entry = row_buffer.data() + header.colour_table + 4 * i;  // blue, green, red
        answer.colour[i] = std::uint32_t{entry[2]} << 16 | std::uint32_t{entry[1]} << 8 | entry[0];
    }
}

void read_png(std::size_t length)
{
    png::Header header;
    if (png::read_size(std::span(head).first(length), header) != png::Fault::none) {
        return;
    }
    answer.kind = png_picture;
    answer.width = static_cast<std::int32_t>(header.width);  // IHDR holds at most 2^31 - 1
    answer.height = static_cast<std::int32_t>(header.height);
    answer.bit_count = header.bit_depth;
}

}  // namespace

extern "C" {

// Where the worker puts the file's first bytes, and how many it may put.
EMSCRIPTEN_KEEPALIVE unsigned char* head_bytes()
{
    return head.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t head_size()
{
    return head.size();
}

// The answer for the first `length` bytes put at head_bytes.
EMSCRIPTEN_KEEPALIVE const Answer* read_head(std::size_t length)
{
    answer = {};
    length = std::min(length, head.size());
    read_bmp(length);
    if (answer.kind == other) {
        read_png(length);
    }
    return &answer;
}
}
