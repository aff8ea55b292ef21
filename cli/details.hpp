// The English lines of standard error that more than one program gives, one function
// each, so that each text is written once (diagnostics.hpp tells the form of a line).
// Values as a paint program shows them: pixels as (x, y) from the picture's top-left
// corner, rows from the top, both from 0; offsets from 0 and lengths in bytes, in
// decimal; colours as #RRGGBB.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "bmp/bmp.hpp"
#include "bmp/bmp_rows.hpp"
#include "cli/command_line.hpp"

namespace details {

// No file named: the usage line.
void usage(const command_line::Usage& usage);

// A --threshold whose value is missing (null), not a whole number or out of range.
void bad_threshold(const char* given);

// An argument starting with '-' that is no option of the program, which takes `options`.
void unknown_option(const char* given, std::string_view options);

// File names past the first, which a run does not take: `named` of them, `count` in
// all; `written` for a program whose file is the picture it writes.
void further_files(std::span<const char* const> named, std::size_t count, bool written);

// An input that does not open, with the system's reason (errno): a directory gives EISDIR.
void cannot_open(const char* file, int error);

// A host file a reverse program reads from the current directory that does not open.
void host_file_cannot_open(const char* file, int error);

// A host file shorter than its format: `got` of `needed` bytes.
void host_file_short(const char* file, std::uintmax_t got, std::size_t needed);

// The picture to write names the host file `input` that the program reads.
void output_is_input(const char* file, const char* input);

// The picture to write would replace what is no BMP: a file named as a host file, or
// an existing file of `size` bytes whose first bytes are `first`.
void destination_is_host_file(const char* file);
void destination_is_not_bmp(const char* file, std::uintmax_t size, std::span<const unsigned char> first);

// The picture to write would replace an existing picture, without --force; `converter`
// is the program that turns it into host files instead.
void destination_exists(const char* file, const char* converter);

// The picture to write is named with an ending other than a picture's: `suggestion`
// and `added` together name the file to write instead (preview.jpg: preview, .bmp).
void destination_not_a_picture_name(const char* file, std::string_view suggestion, const char* added);

// The picture to write would replace an existing file that cannot be read to tell
// what it is: `error` is an errno value.
void destination_unreadable(const char* file, int error);

// A host file given to a converter for its picture: `reverse` is the program that draws it.
void host_file_given(const char* file, const char* reverse);

// A BMP whose information header is the 12-byte core header.
void core_header(const char* file);

// An output that cannot be created or replaced, or written whole: `error` is an errno
// value, outputs_one_file or destination_changed; `lock_wait_milliseconds` is how long the run waited for
// its folder's lock.
void output_failed(const char* file, bool opened, int error, unsigned lock_wait_milliseconds);

// Not errno values: the reason when two outputs of one run lead to one file, and
// when a destination's name led elsewhere by the time its file was put in place.
inline constexpr int outputs_one_file = -1;
inline constexpr int destination_changed = -2;

// The first bytes of a file that does not start with "BM": what they say it is.
void not_bmp(const char* file, std::span<const unsigned char> first);

// Headers that end early: the file header after `got` bytes; the header area, whose
// pixel data is said to start at `off_bits`, in a file of `size` bytes (a regular
// file) or after `got` bytes (a pipe).
void file_header_short(const char* file, std::uintmax_t got);
void header_area_short(const char* file, std::uint32_t off_bits, std::optional<std::uintmax_t> size,
                       std::uintmax_t got);

// A bit count the converters do not take, and a coding that does not go with the bit count.
void bit_count(const char* file, unsigned bits);
void coding(const char* file, unsigned bits, std::uint32_t compression);

// Bit-field masks that do not hold (bmp::masks_hold), and run-length rows stored top row first.
void masks_damaged(const char* file, const bmp::Masks& masks, unsigned bits);
void top_down_coded(const char* file, std::uint32_t compression);

// A row that does not come whole: the file ends (at byte `end`, when it can be told)
// in row `row` from the top; or its run-length data is damaged as `failure` says.
void cut(const char* file, std::optional<std::uintmax_t> end, int row);
void damaged(const char* file, int row, std::optional<std::uintmax_t> code_offset, const bmp::RowFailure& failure);

// A colour of a colour table as #RRGGBB.
using ColourText = std::array<char, 8>;
ColourText colour_text(unsigned red, unsigned green, unsigned blue);

}  // namespace details
