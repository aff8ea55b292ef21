// Opening an input file: the picture a converter reads, or the host file its
// reverse reads back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

#include "cli/messages.hpp"

namespace input {

// Opens the file `path`, as the user gave it, for reading in binary; null when it does
// not open.  The stream reads through the run's one 16 KiB buffer while it is free.
std::FILE* open(const char* path);

// Reads a host file whole for a program that draws it back as a picture into
// `output_path`: the first image.size() bytes of the file `name`, in one call.
// 0 when read; else 1 after the message: `open_failed` when it does not open,
// text::output_is_input when the picture would be written over it, text::read_failed
// when it is shorter.
int read_whole(const char* name, std::span<unsigned char> image, const text::Message& open_failed,
               const char* output_path);

// Closes an input opened by `open`, and frees the buffer for the next one.
void close(std::FILE* file);

// What a platform tells of an open input; one small file per platform defines it
// (input_posix.cpp, input_windows.cpp).

// The length in bytes of the open input when it is a regular file, so that a
// reader can tell at once that an offset lies past its end; nothing for a pipe,
// a device or a stream of unknown length, which are read through instead.
std::optional<std::uintmax_t> regular_file_size(std::FILE* file);

}  // namespace input
