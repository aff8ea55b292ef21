// File names on POSIX are bytes, passed through as the user gave them.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/platform.hpp"

namespace platform {

char** start(int&, char** argv, FirstArgument)
{
    return argv;
}

std::string_view stored_name(const char* path)
{
    return path;
}

// A directory opens for reading here, and only its reads fail: it is refused at once.
std::FILE* open_file(const char* path, const char* mode)
{
    std::FILE* file = std::fopen(path, mode);
    struct stat info {};
    if (file != nullptr && fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

}  // namespace platform
