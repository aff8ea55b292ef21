// What POSIX tells of an open input: fstat on the stream's descriptor.
#include <sys/stat.h>

#include <cstdio>

#include "files/input.hpp"

namespace input {

std::optional<std::uintmax_t> regular_file_size(std::FILE* file)
{
    const int descriptor = fileno(file);  // -1 for a stream without one, such as an in-memory file
    struct stat status {};
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        return std::nullopt;
    }
    return static_cast<std::uintmax_t>(status.st_size);
}

}  // namespace input
