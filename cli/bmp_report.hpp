// Reading a picture's headers and rows for a program that tells each failure in its
// own words: the format room's results turned into the program's messages.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

#include "bmp/bmp.hpp"
#include "bmp/bmp_rows.hpp"
#include "cli/console.hpp"
#include "cli/messages.hpp"

namespace bmp_report {

// A program's own texts for the ways the headers can fail, in the order they are tested.
struct HeaderMessages {
    const text::Message& file_header_short;
    const text::Message& not_bmp;
    const text::Message& header_area_short;
    const text::Message& depth_unsupported;  // a bit count other than 1, 4 or 8
    const text::Message& compressed;         // a coding that does not go with the bit count
};

// What the headers say of the stored pixels, once they have passed.
struct Depth {
    std::uint16_t bit_count;
    bmp::Coding coding;
};

// The tests every reader starts with: the file header, the header area (read into
// `buffer`, see bmp::read_headers), the bit count and the coding.  Nothing after
// printing the program's message for the first that fails.
inline std::optional<Depth> read_headers(std::FILE* input, std::optional<std::uintmax_t> file_size,
                                         bmp::RowBuffer& buffer, const HeaderMessages& say)
{
    switch (bmp::read_headers(input, buffer, file_size)) {
    case bmp::HeaderResult::ok: break;
    case bmp::HeaderResult::file_header_short: console::print_message(say.file_header_short); return std::nullopt;
    case bmp::HeaderResult::not_bmp: console::print_message(say.not_bmp); return std::nullopt;
    case bmp::HeaderResult::header_area_short: console::print_message(say.header_area_short); return std::nullopt;
    }
    const std::uint16_t bit_count = bmp::le16<bmp::offset::biBitCount>(buffer);
    if (!bmp::is_palette_depth(bit_count)) {
        console::print_message(say.depth_unsupported);
        return std::nullopt;
    }
    const std::optional<bmp::Coding> coding =
        bmp::pixel_coding(bit_count, bmp::le32<bmp::offset::biCompression>(buffer));
    if (!coding) {
        console::print_message(say.compressed);
        return std::nullopt;
    }
    return Depth{bit_count, *coding};
}

// The program's own texts for the two ways a row can fail.
struct RowMessages {
    const text::Message& read_failed;
    const text::Message& damaged;
};

// rows.next_row, and when it fails, prints the program's message for the reason;
// true when the row is complete.
inline bool next_row(bmp::RowDecoder& rows, std::span<unsigned char> indices, const RowMessages& say)
{
    switch (rows.next_row(indices)) {
    case bmp::RowResult::ok: return true;
    case bmp::RowResult::short_read: console::print_message(say.read_failed); break;
    case bmp::RowResult::damaged: console::print_message(say.damaged); break;
    }
    return false;
}

}  // namespace bmp_report
