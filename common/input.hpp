// Opening an input file: the picture a converter reads, or the host file its
// reverse reads back.
#pragma once

#include <cstdio>

namespace input {

// Opens the file `path`, as the user gave it, for reading in binary; null when it does
// not open.  The stream reads through the run's one 16 KiB buffer while it is free.
std::FILE* open(const char* path);

// Closes an input opened by `open`, and frees the buffer for the next one.
void close(std::FILE* file);

}  // namespace input
