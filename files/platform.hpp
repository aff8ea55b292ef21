// What the programs need from the operating system beyond standard C++: the
// arguments of the run, the opening of a file by its name and the name a file is
// stored under.  POSIX passes names through as bytes, stored as given
// (platform_posix.cpp); Windows takes the arguments in UTF-16 and hands them on in
// UTF-8, opens files by their UTF-16 names, stores a name without the dots and
// spaces that end it, and handles a picture dropped onto a program's icon
// (platform_windows.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

namespace platform {

// What the first argument of a program names.
enum class FirstArgument {
    input,   // the picture it reads; the outputs have fixed names in the current directory
    output,  // the picture it writes; the inputs have fixed names in the current directory
};

// Called first in main.  Gives the arguments with every file name in UTF-8, the
// form open_file takes, and may lower argc: of many arguments (a wildcard's
// matches), those that fit the fixed storage are kept.
// On Windows, a program started on its own (by Explorer, for a picture dropped
// onto its icon; see output_folder.hpp) writes its outputs into the folder of its
// input picture and waits for a key before its console closes, unless it was asked
// only for its help or version.
char** start(int& argc, char** argv, FirstArgument first);

// Opens the file named `path` (as start gives names) with the stdio `mode`; null
// when it does not open, with the reason in errno: EISDIR for a directory.
std::FILE* open_file(const char* path, const char* mode);

// The name `path` is stored under, as every judging of a name takes it (the BMP or
// PNG chosen, the endings taken, the host files' names): on Windows without the dots
// and spaces that end its last part, as Windows drops them (stored_name.hpp); as
// given elsewhere.
std::string_view stored_name(const char* path);

}  // namespace platform
