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
    const text::Message& depth_unsupported;  // a bit count the converters do not take
    const text::Message& compressed;         // a coding that does not go with the bit count
    const text::Message& damaged;            // masks that do not hold, run-length rows top down
};

// What the headers say of the stored pixels, once they have passed.
struct Depth {
    std::uint16_t bit_count;
    bmp::Coding coding;
    bmp::Masks masks;  // true colour only
    bool top_down;
    std::optional<std::uintmax_t> pixel_bytes;  // from the first row to the end of a regular file
};

// The tests every reader starts with: the file header, the header area (read into
// `buffer`, see bmp::read_headers), the bit count and the coding, with the masks
// of a true-colour picture and the direction of run-length rows (which only go
// bottom row first).  Nothing after printing the program's message for the first
// that fails.
inline std::optional<Depth> read_headers(std::FILE* input, std::optional<std::uintmax_t> file_size,
                                         bmp::RowBuffer& buffer, const HeaderMessages& say)
{
    std::uint32_t off_bits = 0;
    switch (bmp::read_headers(input, buffer, file_size, &off_bits)) {
    case bmp::HeaderResult::ok: break;
    case bmp::HeaderResult::file_header_short: console::print_message(say.file_header_short); return std::nullopt;
    case bmp::HeaderResult::not_bmp: console::print_message(say.not_bmp); return std::nullopt;
    case bmp::HeaderResult::header_area_short: console::print_message(say.header_area_short); return std::nullopt;
    }
    const std::uint16_t bit_count = bmp::le16<bmp::offset::biBitCount>(buffer);
    if (!bmp::is_supported_depth(bit_count)) {
        console::print_message(say.depth_unsupported);
        return std::nullopt;
    }
    const std::uint32_t biCompression = bmp::le32<bmp::offset::biCompression>(buffer);
    const std::optional<bmp::Coding> coding = bmp::pixel_coding(bit_count, biCompression);
    if (!coding) {
        console::print_message(say.compressed);
        return std::nullopt;
    }
    const bool top_down = bmp::is_top_down(bmp::le32_signed<bmp::offset::biHeight>(buffer));
    std::optional<bmp::Masks> masks = bmp::Masks{};
    if (!bmp::is_palette_depth(bit_count)) {
        masks = bmp::channel_masks(buffer, bit_count, biCompression);
    }
    if (!masks || (top_down && *coding != bmp::Coding::plain)) {
        console::print_message(say.damaged);
        return std::nullopt;
    }
    std::optional<std::uintmax_t> pixel_bytes;
    if (file_size) {
        pixel_bytes = *file_size - off_bits;  // read_headers has found bfOffBits inside the file
    }
    return Depth{bit_count, *coding, *masks, top_down, pixel_bytes};
}

// The program's own texts for the two ways a row can fail.
struct RowMessages {
    const text::Message& read_failed;
    const text::Message& damaged;
};

// True when a row step (next_row, skip_rows) succeeded; else prints the program's
// message for the reason.
inline bool row_ok(bmp::RowResult result, const RowMessages& say)
{
    switch (result) {
    case bmp::RowResult::ok: return true;
    case bmp::RowResult::short_read: console::print_message(say.read_failed); break;
    case bmp::RowResult::damaged: console::print_message(say.damaged); break;
    }
    return false;
}

}  // namespace bmp_report
