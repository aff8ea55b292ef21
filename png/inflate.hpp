// The inflater beneath the PNG reader, one small file per library: zlib's
// streaming inflate where it is linked (inflate_zlib.cpp: Linux, Windows), memory
// bounded by its window; stb_image's inflate in the page (inflate_stb.cpp), whose
// Emscripten has no zlib, over the whole compressed stream at once, the picture's
// inflated bytes its only buffer of the picture's size.  Both inflate a raw
// deflate stream: the reader reads zlib's header and its Adler-32 itself, the same
// for both.  One stream at a time.
#pragma once

#include <cstddef>
#include <span>

namespace png::inflate {

enum class Result {
    ok,       // `out` is full, or `in` is used up
    ended,    // the deflate stream's end: `in` then holds what follows it
    damaged,  // not deflate
    out_of_memory,
};

// Begins a stream whose rows come to `size` bytes.
Result begin(std::size_t size);

// Inflates from `in` into `out`, moving the front of both past what was used;
// `last` when no more input follows `in`.
Result run(std::span<const unsigned char>& in, std::span<unsigned char>& out, bool last);

// Gives back what the stream holds.
void end();

}  // namespace png::inflate
