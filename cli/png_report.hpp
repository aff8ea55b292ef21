// Reading a PNG picture for a program that tells each failure in its own words: the
// format room's reader (png/png_read.hpp) pulls the file's bytes from the input as
// it needs them, and what went wrong is told as a damaged BMP's message with a line
// of standard error saying what is wrong.
//
// A run holds a row's worth of the file and of its pixels at a time (and the used
// corner of an interlaced picture), whatever the picture's size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

#include "cli/messages.hpp"
#include "png/png.hpp"

namespace png_report {

// Whether the input, standing at its first byte, begins as a PNG does (0x89, which
// no BMP does); nothing is taken from it.
bool begins_as_png(std::FILE* input);

inline constexpr std::uintmax_t max_file_size = png::max_file_size;

// A program's messages for a PNG that cannot be read: the file ends early or a
// read fails; anything else is wrong with it.
struct Messages {
    const text::Message& read_failed;
    const text::Message& damaged;
};

// Begins reading the input, standing at its first byte: the signature and the
// chunks up to the pixels.  The header, or nothing after printing the message and
// the line about `name`.  `file_size` is the input's length when it is a regular file.
std::optional<png::Header> begin(std::FILE* input, const char* name, std::optional<std::uintmax_t> file_size,
                                 const Messages& say);

// Once the program's own size tests have passed: the left `columns` of the bottom
// `rows` rows are used.  A picture of more than png::max_rows rows or
// png::max_width columns is refused here.  False after telling why.
bool use_columns(std::uint32_t columns, std::uint32_t rows, const Messages& say);

// The next row, top row first: the used columns' red, green, blue and alpha, and,
// of a palette picture, their colour indices into `indices` when it is given; null
// after telling why.  skip_row passes over a row above those used.
const unsigned char* next_row(const Messages& say, const unsigned char** indices = nullptr);
bool skip_row(const Messages& say);

// A palette picture's palette: 256 entries of red, green, blue and alpha, zeros
// past its last.
std::span<const unsigned char, 4 * 256> palette();

// Reads the rest of the file, every chunk checked to the end; false after telling why.
bool finish(const Messages& say);

}  // namespace png_report
