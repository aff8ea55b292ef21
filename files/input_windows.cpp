// What Windows tells of an open input: the size and the identity of the file behind
// the stream's handle.
#include <windows.h>

#include <io.h>

#include <cstdio>

#include "files/handle_windows.hpp"
#include "files/input.hpp"
#include "files/wide_windows.hpp"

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

namespace {

platform::WidePath destination_path;  // in UTF-16

}  // namespace

bool is_input(const char* destination, std::FILE* input)
{
    const auto read_from = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(input)));
    if (!platform::to_wide(destination, destination_path)) {
        return false;
    }
    const platform::Handle written_to(platform::open_to_look(destination_path.data()));
    platform::Identity a{};
    platform::Identity b{};
    return written_to.valid() && platform::identity_of(read_from, a) && platform::identity_of(written_to.get(), b) &&
           a == b;
}

}  // namespace input
