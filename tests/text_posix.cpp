// Shift-JIS texts for the tests, converted by the C library's iconv.
#include <iconv.h>

#include <stdexcept>

#include "support.hpp"

namespace test {

std::string sjis(std::u8string_view utf8)
{
    iconv_t cd = iconv_open("SHIFT_JIS", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error("iconv cannot convert UTF-8 to SHIFT_JIS");
    }
    std::string in(utf8.begin(), utf8.end());
    std::string out(in.size() * 2 + 8, '\0');
    char* src = in.data();
    std::size_t src_left = in.size();
    char* dst = out.data();
    std::size_t dst_left = out.size();
    const std::size_t done = iconv(cd, &src, &src_left, &dst, &dst_left);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || src_left != 0) {
        throw std::runtime_error("text not convertible to SHIFT_JIS");
    }
    out.resize(out.size() - dst_left);
    return out;
}

}  // namespace test
