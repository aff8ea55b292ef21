// File names on POSIX are bytes, passed through as the user gave them.
#include "files/platform.hpp"

namespace platform {

char** start(int&, char** argv, FirstArgument)
{
    return argv;
}

std::FILE* open_file(const char* path, const char* mode)
{
    return std::fopen(path, mode);
}

}  // namespace platform
