// Looking at a file on Windows by its handle: what the input and the output files
// both ask.  For the Windows platform files alone.
#pragma once

#include <windows.h>

#include <compare>

namespace platform {

// A handle closed when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle()
    {
        if (valid()) {
            CloseHandle(h_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

// Opens what `path` names, following links, to learn what it is; a folder too.
inline HANDLE open_to_look(const wchar_t* path)
{
    return CreateFileW(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The file's identity: the same for every path and link that leads to it.
struct Identity {
    DWORD volume;
    DWORD index_high;
    DWORD index_low;
    auto operator<=>(const Identity&) const = default;
};

inline bool identity_of(HANDLE file, Identity& identity)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info) == 0) {
        return false;
    }
    identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

}  // namespace platform
