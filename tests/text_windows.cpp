// Shift-JIS texts for the tests, converted by Windows itself, by way of UTF-16:
// between UTF-8 and code page 932.  Code page 932 and Shift-JIS give different
// bytes for a few characters only (the wave dash, the minus sign, the double
// vertical line, the cent, pound and not signs, the dashes, the yen sign, the
// overline, '\' and '~'); the message test keeps them out of every text, so this
// checks what iconv checks.
#include <windows.h>

#include <stdexcept>

#include "tests/support.hpp"

namespace test {

namespace {

constexpr UINT shift_jis = 932;

// The bytes `in` of code page `from` in code page `to`.
std::string converted(std::string_view in, UINT from, UINT to)
{
    if (in.empty()) {
        return {};
    }
    const int in_size = static_cast<int>(in.size());
    const int units = MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, in.data(), in_size, nullptr, 0);
    if (units <= 0) {
        throw std::runtime_error("text not readable in code page " + std::to_string(from));
    }
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, in.data(), in_size, wide.data(), units);

    // A character the code page lacks would become '?' without a word: asked for, and refused.
    BOOL lost = FALSE;
    BOOL* const lost_flag = to == CP_UTF8 ? nullptr : &lost;
    const DWORD flags = to == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int size = WideCharToMultiByte(to, flags, wide.data(), units, nullptr, 0, nullptr, lost_flag);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size <= 0 || WideCharToMultiByte(to, flags, wide.data(), units, out.data(), size, nullptr, lost_flag) != size ||
        lost != FALSE) {
        throw std::runtime_error("text not convertible to code page " + std::to_string(to));
    }
    return out;
}

}  // namespace

std::string sjis(std::u8string_view utf8)
{
    return converted({reinterpret_cast<const char*>(utf8.data()), utf8.size()}, CP_UTF8, shift_jis);
}

std::u8string utf8_of_sjis(std::string_view sjis)
{
    const std::string utf8 = converted(sjis, shift_jis, CP_UTF8);
    return {utf8.begin(), utf8.end()};
}

}  // namespace test
