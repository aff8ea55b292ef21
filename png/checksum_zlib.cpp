// The checksums by zlib's own tables, where zlib is linked for inflating.
#include <zlib.h>

#include "png/crc32.hpp"

namespace png {

namespace {

// zlib takes at most a uInt of bytes a call.
constexpr std::size_t largest_call = 1U << 30;

}  // namespace

std::uint32_t crc_update(std::uint32_t crc, std::span<const unsigned char> bytes)
{
    // zlib's crc32 conditions the value itself, before and after.
    uLong value = crc_end(crc);
    while (!bytes.empty()) {
        const std::size_t n = bytes.size() < largest_call ? bytes.size() : largest_call;
        value = crc32(value, bytes.data(), static_cast<uInt>(n));
        bytes = bytes.subspan(n);
    }
    return crc_end(static_cast<std::uint32_t>(value));
}

std::uint32_t adler_update(std::uint32_t adler, std::span<const unsigned char> bytes)
{
    uLong value = adler;
    while (!bytes.empty()) {
        const std::size_t n = bytes.size() < largest_call ? bytes.size() : largest_call;
        value = adler32(value, bytes.data(), static_cast<uInt>(n));
        bytes = bytes.subspan(n);
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace png
