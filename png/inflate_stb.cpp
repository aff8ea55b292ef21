// Inflating with stb_image's inflate, in the page: Emscripten's zlib is a port that
// cannot be built offline, and stb_image is there already.  It inflates a whole
// stream at once, so the compressed data is gathered first (at most the file) and
// inflated into one block of the rows' size, with room for a stored block and a
// match more, so that data past the rows is seen as such.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "png/inflate.hpp"

#define STBI_ASSERT(x)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

namespace png::inflate {

namespace {

constexpr std::size_t room_past_rows = 65535 + 258;

unsigned char* compressed = nullptr;
std::size_t compressed_length = 0;
std::size_t compressed_capacity = 0;

unsigned char* inflated = nullptr;
std::size_t inflated_length = 0;
std::size_t served = 0;
std::size_t rows_size = 0;
bool decoded = false;
bool stream_ended = false;      // the last block was read within the data
std::size_t stream_end_at = 0;  // and where the data after it starts

bool gather(std::span<const unsigned char> in)
{
    if (in.size() > compressed_capacity - compressed_length) {
        std::size_t capacity = compressed_capacity == 0 ? 65536 : compressed_capacity;
        while (capacity - compressed_length < in.size()) {
            capacity *= 2;
        }
        auto* grown = static_cast<unsigned char*>(std::realloc(compressed, capacity));
        if (grown == nullptr) {
            return false;
        }
        compressed = grown;
        compressed_capacity = capacity;
    }
    if (!in.empty()) {
        std::memcpy(compressed + compressed_length, in.data(), in.size());
        compressed_length += in.size();
    }
    return true;
}

Result decode()
{
    decoded = true;
    const std::size_t capacity = rows_size + room_past_rows;
    if (capacity > 0x7FFFFFFF || compressed_length > 0x7FFFFFFF) {
        return Result::out_of_memory;
    }
    inflated = static_cast<unsigned char*>(std::malloc(capacity));
    if (inflated == nullptr) {
        return Result::out_of_memory;
    }
    stbi__zbuf z{};
    z.zbuffer = compressed;
    z.zbuffer_end = compressed + compressed_length;
    if (stbi__do_zlib(&z, reinterpret_cast<char*>(inflated), static_cast<int>(capacity), 0, 0) != 0) {
        // The bits taken ahead of the last block's end, whole bytes of them, were not used.
        const auto read = static_cast<std::size_t>(z.zbuffer - compressed);
        const auto ahead = static_cast<std::size_t>(z.num_bits > 0 ? z.num_bits / 8 : 0);
        stream_ended = ahead <= read;
        stream_end_at = stream_ended ? read - ahead : 0;
    } else if (std::strcmp(stbi_failure_reason(), "output buffer limit") != 0) {
        return std::strcmp(stbi_failure_reason(), "outofmem") == 0 ? Result::out_of_memory : Result::damaged;
    }
    inflated_length = static_cast<std::size_t>(z.zout - z.zout_start);
    return Result::ok;
}

}  // namespace

Result begin(std::size_t size)
{
    end();
    rows_size = size;
    return Result::ok;
}

Result run(std::span<const unsigned char>& in, std::span<unsigned char>& out, bool last)
{
    if (!decoded) {
        if (!gather(in)) {
            return Result::out_of_memory;
        }
        in = {};
        if (!last) {
            return Result::ok;
        }
        if (const Result r = decode(); r != Result::ok) {
            return r;
        }
    }
    const std::size_t n = std::min(out.size(), inflated_length - served);
    if (n > 0) {
        std::memcpy(out.data(), inflated + served, n);
        served += n;
        out = out.subspan(n);
    }
    if (served == inflated_length && stream_ended) {
        in = std::span<const unsigned char>(compressed + stream_end_at, compressed_length - stream_end_at);
        return Result::ended;
    }
    return served == inflated_length && !out.empty() ? Result::damaged : Result::ok;
}

void end()
{
    std::free(compressed);
    std::free(inflated);
    compressed = inflated = nullptr;
    compressed_length = compressed_capacity = inflated_length = served = rows_size = 0;
    decoded = stream_ended = false;
    stream_end_at = 0;
}

}  // namespace png::inflate
