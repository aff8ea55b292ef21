// Shift-JIS texts for the tests, converted by Windows itself: UTF-8 to UTF-16 to
// code page 932.  Code page 932 and Shift-JIS give different bytes for a few
// characters only (the wave dash, the minus sign, the double vertical line, the
// cent, pound and not signs, the dashes, the yen sign, the overline, '\' and '~');
// the message test keeps them out of every text, so this checks what iconv checks.
#include <windows.h>

#include <stdexcept>

#include "support.hpp"

namespace test {

std::string sjis(std::u8string_view utf8)
{
    if (utf8.empty()) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const char*>(utf8.data());
    const int bytes_size = static_cast<int>(utf8.size());
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, bytes_size, nullptr, 0);
    if (units <= 0) {
        throw std::runtime_error("text is not UTF-8");
    }
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, bytes_size, wide.data(), units);

    BOOL lost = FALSE;
    const int size = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), units, nullptr, 0, nullptr, &lost);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size <= 0 ||
        WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), units, out.data(), size, nullptr, &lost) != size ||
        lost != FALSE) {
        throw std::runtime_error("text not convertible to code page 932");
    }
    return out;
}

}  // namespace test
