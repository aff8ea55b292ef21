// Reading a PNG picture for a program that tells each failure in its own words: the
// whole file read into memory, its chunks walked and decoded by the format room
// (png/png.hpp), and what went wrong told as a damaged BMP's message with a line
// of standard error saying what is wrong.
//
// The file and its pixels are the only memory a run takes as it goes: the file's
// size, then the decoder's, about twice the picture's rows and 4 bytes a pixel
// (8 for 16-bit samples) while it decodes, and 4 bytes a pixel after.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

#include "cli/messages.hpp"
#include "png/png.hpp"

namespace png_report {

// Whether the input, standing at its first byte, begins as a PNG does (0x89, which
// no BMP does); nothing is taken from it.
bool begins_as_png(std::FILE* input);

// The largest PNG file read: room for the largest picture the programs read
// (2048 x 8192 pixels of 16-bit RGBA, 128 MiB), stored uncompressed, and for
// chunks beside it.
inline constexpr std::uintmax_t max_file_size = std::uintmax_t{256} << 20;

// A program's messages for a PNG that cannot be read: the file ends early or a
// read fails; anything else is wrong with it.
struct Messages {
    const text::Message& read_failed;
    const text::Message& damaged;
};

// Reads the input, standing at its first byte, to its end and walks its chunks.  The
// header, or nothing after printing the message and the line about `name`.
// `file_size` is the input's length when it is a regular file.
std::optional<png::Header> read_file(std::FILE* input, const char* name, std::optional<std::uintmax_t> file_size,
                                     const Messages& say);

// Decodes the file read_file read, once the program's own size tests have passed:
// header.width * header.height pixels of red, green, blue, alpha, top row first; or
// null after printing the message and the line about `name`.  A picture of more than
// png::max_rows rows or png::max_width columns is refused before it is decoded.
const unsigned char* decode(const char* name, const Messages& say);

// Gives back the file and its pixels.
void release();

}  // namespace png_report
