// Shift-JIS texts for the tests, converted by the C library's iconv.
#include <iconv.h>

#include <stdexcept>

#include "tests/support.hpp"

namespace test {

namespace {

// The bytes `in` of character set `from` in character set `to`, by iconv.
std::string converted(std::string in, const char* from, const char* to)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    std::string out(in.size() * 3 + 8, '\0');  // a one-byte katakana is three bytes in UTF-8
    char* src = in.data();
    std::size_t src_left = in.size();
    char* dst = out.data();
    std::size_t dst_left = out.size();
    const std::size_t done = iconv(cd, &src, &src_left, &dst, &dst_left);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || src_left != 0) {
        throw std::runtime_error(std::string("text not convertible from ") + from + " to " + to);
    }
    out.resize(out.size() - dst_left);
    return out;
}

}  // namespace

std::string sjis(std::u8string_view utf8)
{
    return converted(std::string(utf8.begin(), utf8.end()), "UTF-8", "SHIFT_JIS");
}

std::u8string utf8_of_sjis(std::string_view sjis)
{
    const std::string utf8 = converted(std::string(sjis), "SHIFT_JIS", "UTF-8");
    return {utf8.begin(), utf8.end()};
}

}  // namespace test
