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

std::optional<std::uintmax_t> regular_file_size(const char* path)
{
    struct stat info {};
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        return std::nullopt;
    }
    return static_cast<std::uintmax_t>(info.st_size);
}

bool link_target(const char* path, std::array<char, 4096>& out)
{
    const ssize_t length = readlink(path, out.data(), out.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= out.size()) {
        return false;
    }
    out[static_cast<std::size_t>(length)] = '\0';
    return true;
}

}  // namespace platform
