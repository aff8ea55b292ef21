// Reading a picture's headers and rows for a program that tells each failure in its
// own words: the format room's results turned into the program's messages, and
// the facts behind each into a line of standard error (details.hpp).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

#include "bmp/bmp.hpp"
#include "bmp/bmp_rows.hpp"
#include "cli/console.hpp"
#include "cli/details.hpp"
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

// What the headers say of the stored pixels, once they have passed (bmp::Header).
struct Depth {
    std::uint32_t info_size;  // biSize
    std::int32_t width;
    std::int32_t height;  // rows, whichever way they are stored
    std::uint16_t bit_count;
    bmp::Coding coding;
    std::uint32_t off_bits;  // where the pixel data starts: the header area ends there
    bmp::Masks masks;        // true colour only
    bool top_down;
    std::size_t colour_table;                   // where the colour table starts in the header area
    std::size_t colour_entries;                 // its whole entries there
    std::optional<std::uintmax_t> pixel_bytes;  // from the first row to the end of a regular file
};

// The tests every reader starts with: the file header, the header area (read into
// `buffer`, see bmp::read_headers), the bit count and the coding, with the masks
// of a true-colour picture and the direction of run-length rows (which only go
// bottom row first).  Nothing after printing the program's message for the first
// that fails, and the line about `name` that tells what was found.
inline std::optional<Depth> read_headers(std::FILE* input, const char* name, std::optional<std::uintmax_t> file_size,
                                         bmp::RowBuffer& buffer, const HeaderMessages& say)
{
    bmp::HeaderFacts facts;
    switch (bmp::read_headers(input, buffer, file_size, &facts)) {
    case bmp::HeaderResult::ok: break;
    case bmp::HeaderResult::file_header_short:
        console::print_message(say.file_header_short);
        details::file_header_short(name, facts.read);
        return std::nullopt;
    case bmp::HeaderResult::not_bmp:
        console::print_message(say.not_bmp);
        details::not_bmp(name, std::span(buffer).first(bmp::file_header_size));
        return std::nullopt;
    case bmp::HeaderResult::header_area_short:
        console::print_message(say.header_area_short);
        details::header_area_short(name, facts.off_bits, file_size, facts.read);
        return std::nullopt;
    }
    const bmp::Header header = bmp::header_of(buffer, facts.off_bits);
    // The core header keeps its fields at other places, in fewer bytes.
    if (header.info_size == bmp::core_header_size) {
        console::print_message(say.depth_unsupported);
        details::core_header(name);
        return std::nullopt;
    }
    if (!bmp::is_supported_depth(header.bit_count)) {
        console::print_message(say.depth_unsupported);
        details::bit_count(name, header.bit_count);
        return std::nullopt;
    }
    if (!header.coding) {
        console::print_message(say.compressed);
        details::coding(name, header.bit_count, header.compression);
        return std::nullopt;
    }
    const bool palette = bmp::is_palette_depth(header.bit_count);
    if (!palette && !header.masks) {
        console::print_message(say.damaged);
        details::masks_damaged(name, header.stored_masks, header.bit_count);
        return std::nullopt;
    }
    if (header.top_down && *header.coding != bmp::Coding::plain) {
        console::print_message(say.damaged);
        details::top_down_coded(name, header.compression);
        return std::nullopt;
    }
    std::optional<std::uintmax_t> pixel_bytes;
    if (file_size) {
        pixel_bytes = *file_size - header.pixels_at;  // read_headers has found bfOffBits inside the file
    }
    return Depth{header.info_size,
                 header.width,
                 header.rows,
                 header.bit_count,
                 *header.coding,
                 header.pixels_at,
                 palette ? bmp::Masks{} : *header.masks,
                 header.top_down,
                 header.colour_table,
                 header.colour_entries,
                 pixel_bytes};
}

// The program's own texts for the two ways a row can fail.
struct RowMessages {
    const text::Message& read_failed;
    const text::Message& damaged;
};

// Where the input stands, when it can be told (not on a pipe).
inline std::optional<std::uintmax_t> position(std::FILE* input)
{
    const long at = std::ftell(input);
    return at >= 0 ? std::optional<std::uintmax_t>(static_cast<std::uintmax_t>(at)) : std::nullopt;
}

// A plain row that did not come whole: the program's message, and where the file
// ends, in picture row `row` (from the top).
inline void report_cut(std::FILE* input, const char* name, int row, const text::Message& read_failed)
{
    console::print_message(read_failed);
    details::cut(name, position(input), row);
}

// True when a row step of `rows` (next_row, skip_rows) from `input` succeeded; else
// prints the program's message for the reason and the line about `name` that tells
// where, in picture row `row` (from the top).  The decoder is finished first, so
// that the input stands right after the last byte it used.
inline bool row_ok(bmp::RowDecoder& rows, bmp::RowResult result, std::FILE* input, const char* name, int row,
                   const RowMessages& say)
{
    if (result != bmp::RowResult::ok) {
        rows.finish();
    }
    switch (result) {
    case bmp::RowResult::ok: return true;
    case bmp::RowResult::short_read: report_cut(input, name, row, say.read_failed); break;
    case bmp::RowResult::damaged: {
        console::print_message(say.damaged);
        const std::optional<std::uintmax_t> at = position(input);
        const unsigned code_bytes = rows.failure().code_bytes;
        details::damaged(name, row, at && *at >= code_bytes ? std::optional(*at - code_bytes) : std::nullopt,
                         rows.failure());
        break;
    }
    }
    return false;
}

}  // namespace bmp_report
