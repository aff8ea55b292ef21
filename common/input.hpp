// Opening an input file: the picture a converter reads, or the host file its
// reverse reads back.
#pragma once

#include <cstdio>

namespace input {

// Opens the file `path`, as the user gave it, for reading in binary; null when it does not open.
std::FILE* open(const char* path);

}  // namespace input
