// What Windows tells of an open input: the size of the file behind the stream's handle.
#include <windows.h>

#include <io.h>

#include <cstdio>

#include "files/input.hpp"

namespace input {

std::optional<std::uintmax_t> regular_file_size(std::FILE* file)
{
    const int descriptor = _fileno(file);
    if (descriptor < 0) {
        return std::nullopt;
    }
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    BY_HANDLE_FILE_INFORMATION info{};
    // A pipe, a console or a device (NUL) has no length to go by.
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        GetFileInformationByHandle(handle, &info) == 0 || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uintmax_t>(info.nFileSizeHigh) << 32U | info.nFileSizeLow;
}

}  // namespace input
