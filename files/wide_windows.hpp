// Names in UTF-8, as the programs hold them, in the UTF-16 that Windows takes.
// For the Windows platform files alone.
#pragma once

#include <windows.h>

#include <array>
#include <string_view>

namespace platform {

// Room for the longest path Windows knows, with its terminating zero.
using WidePath = std::array<wchar_t, 32768>;

// `text` in UTF-16, with a terminating zero, in `out`; false when it is empty, not
// UTF-8, or too long for any Windows path.
inline bool to_wide(std::string_view text, WidePath& out)
{
    if (text.empty() || text.size() >= out.size()) {
        return false;
    }
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                      out.data(), static_cast<int>(out.size() - 1));
    if (n <= 0) {
        return false;
    }
    out[static_cast<std::size_t>(n)] = L'\0';
    return true;
}

}  // namespace platform
