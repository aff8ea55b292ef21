// What a program that draws a host file back as a picture may write: a file named as
// a picture, ending in ".bmp" or ".png" in any letter case, or whatever a device, a
// FIFO or one of the run's open descriptors is named (/dev/stdout, /dev/null), which
// take the bytes in place.  Over a new file, an empty one, a device, a FIFO or a
// descriptor; over an existing picture (a BMP, or a PNG) only when the user says
// --force, since it may be a drawing of theirs named by mistake for the input; never
// over a file that is something else, nor one it cannot read to tell, and never a
// file named as one of the host's, in any letter case, which a user may give taking
// the argument for the input (icn2bmp ../a/qel_sys2.icn).  The destination is found
// by the walk that writes it (output.hpp), once: what is judged is what is then
// written.  A name ending in ".png" gets a PNG, ".bmp" a BMP.  Names are judged as
// they are stored (platform::stored_name: on Windows without the dots and spaces
// that end them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "cli/messages.hpp"

namespace destination {

// A picture as a picture writer leaves it, by its first bytes, of a file of `size`
// bytes: a BMP (at least 18 bytes, "BM", an information-header size that writers use
// and a pixel offset past it and inside the file) or a PNG (its signature and an
// IHDR chunk).  `first` holds at least the first 18 bytes where the file has them.
bool is_picture(std::span<const unsigned char> first, std::uintmax_t size);

// What the guard says of a destination: the program's refusal and the program that
// turns the picture into host files (bmp2icn, bmp2lgo), for the detail of a picture
// replaced only with --force.
struct Guard {
    const text::Message& refused;
    const char* converter;
    bool force;
};

// 0 when the picture may be written to `path`; else 1 after printing `refused` and
// the line that says what the file is and what to do.
int refuse_to_replace(const char* path, const Guard& guard);

// Whether the stored name `stored` is a picture's: it ends in ".bmp" or ".png", in
// any letter case.
bool names_picture(std::string_view stored);

// The form of a picture written: the file's bytes are drawn in it from the start.
enum class Form { bmp, png };

// The form of the picture written to `path`: a PNG where its stored name ends in
// ".png", in any letter case; every other name gets a BMP.
Form form_of(const char* path);

}  // namespace destination
