// Inflating with zlib, a row's worth at a time: its state and its 32 KiB window
// are all it holds, whatever the picture's size.
#include <zlib.h>

#include "png/inflate.hpp"

namespace png::inflate {

namespace {

z_stream stream{};
bool open = false;

}  // namespace

Result begin(std::size_t /*size*/)
{
    end();
    stream = {};
    // Negative window bits: a raw deflate stream, the zlib header and trailer being
    // the reader's.
    const int status = inflateInit2(&stream, -15);
    if (status != Z_OK) {
        return status == Z_MEM_ERROR ? Result::out_of_memory : Result::damaged;
    }
    open = true;
    return Result::ok;
}

Result run(std::span<const unsigned char>& in, std::span<unsigned char>& out, bool /*last*/)
{
    // zlib's pointer to its input is not const, but it only reads through it.
    stream.next_in = const_cast<unsigned char*>(in.data());  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // Called even with no input, for output zlib holds back from a full `out`.
    int status = Z_OK;
    do {
        status = ::inflate(&stream, Z_NO_FLUSH);
    } while (stream.avail_out > 0 && stream.avail_in > 0 && status == Z_OK);
    in = in.last(stream.avail_in);
    out = out.last(stream.avail_out);
    switch (status) {
    case Z_OK:
    case Z_BUF_ERROR: return Result::ok;
    case Z_STREAM_END: return Result::ended;
    case Z_MEM_ERROR: return Result::out_of_memory;
    default: return Result::damaged;
    }
}

void end()
{
    if (open) {
        inflateEnd(&stream);
        open = false;
    }
}

}  // namespace png::inflate
