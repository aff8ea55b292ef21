// The pixel rows of a palette BMP, one row at a time, bottom row first, as one
// colour index a byte: plain rows of 1, 4 or 8 bits, and run-length encoded ones
// (RLE8, RLE4).  Both converters read their pictures through this, strictly
// forward and never a byte twice, so a pipe serves as well as a file.
//
// Plain rows are read whole, padding included, in one read call each.  A plain
// 8-bit row is read straight into the caller's buffer; a 1- or 4-bit one first
// into the `packed` buffer, then spread out, the leftmost pixel being in the most
// significant bits of its byte.
//
// Run-length rows have no fixed length: their codes are read a byte at a time
// through the stream's own buffer.  A code is a pair of bytes:
//
//   first   second   then                    meaning
//   -----   ------   ----------------------  ---------------------------------------------------
//   n > 0   v                                a run of n pixels: RLE8 all of index v; RLE4 the
//                                            high and the low nibble of v by turns, high first
//   0       0                                end of line: on to the start of the next row up
//   0       1                                end of bitmap: nothing more is drawn
//   0       2        dx, dy                  move dx pixels right and dy rows up
//   0       n >= 3   n indices, [0]          a literal: RLE8 n bytes; RLE4 n nibbles, high first,
//                                            in (n + 1) / 2 bytes; then one padding byte if the
//                                            literal took an odd number of bytes
//
// A stored row is as long as a plain row, in pixels: L = stored_length(width, bits),
// the width rounded up to a whole number of 4-byte groups.  Some writers encode the
// padding too, so a run or literal may go on past the width into it; the pixels
// past the width are dropped.  A run, literal or move that would go past L is
// damaged data (a move may land on L itself, and then only the end of the line,
// a move up or the end of the bitmap can follow).  A pixel that the codes pass
// over (by an end of line, a move or an end of bitmap) is index 0, as in other
// readers of the format.
//
// A row is delivered as soon as all its pixels are known: when a code fills its
// last pixel (width - 1), or moves on from it to a higher row, or ends the bitmap.
// So when the caller stops asking after its last row, no byte after the code that
// completed that row has been read: not even an end of line that may follow.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>

#include "bmp/bmp.hpp"

namespace bmp {

// What the headers say about the rows, once the reader's own tests have passed.
struct PixelFormat {
    int width;      // pixels of a row, at least 1
    int bit_count;  // 1, 4 or 8
    Coding coding;  // RLE8 only with 8 bits, RLE4 only with 4
};

enum class RowResult {
    ok,          // the row is complete
    short_read,  // the file ended (or a read failed) before the row was complete
    damaged,     // a code goes past the stored row length
};

// What damaged run-length data does wrong, for a reader to tell.
struct RowFailure {
    enum class Code { run, literal, move };
    Code code = Code::run;
    std::size_t x = 0;        // where the code starts to draw, from the left edge
    unsigned count = 0;       // the pixels it draws or moves over
    std::size_t length = 0;   // the stored row length L, which it goes past
    unsigned code_bytes = 0;  // bytes of the code read when it was found
};

class RowDecoder {
public:
    // Reads rows of `format` from `input`, which stands at the first byte of the
    // pixel data.  `packed` receives plain rows of 1 or 4 bits as they are stored
    // and must hold stride(width, bit_count) bytes; it is not used otherwise.
    RowDecoder(std::FILE* input, PixelFormat format, std::span<unsigned char> packed);

    // Delivers the next row up into indices[0..width), one colour index a byte.
    // indices must hold a whole stored row, L bytes; the bytes from the width on
    // are scratch.
    RowResult next_row(std::span<unsigned char> indices);

    // Once next_row has given `damaged`: the code that did it.  The code starts
    // failure().code_bytes before where the input then stands.
    const RowFailure& failure() const { return failure_; }

private:
    RowResult damage(RowFailure::Code code, unsigned count, unsigned code_bytes);
    RowResult next_plain_row(std::span<unsigned char> indices);
    RowResult next_encoded_row(std::span<unsigned char> indices);
    bool read_byte(unsigned& byte);

    std::FILE* input_;
    PixelFormat format_;
    std::span<unsigned char> packed_;
    std::size_t stride_;
    std::size_t stored_length_;

    // Where the next run-length code draws: row_ counts from the bottom row, x_
    // from the left edge.  next_row_ is the row next_row delivers; row_ is below
    // it only while the codes still finish the padding of a row already delivered.
    int next_row_ = 0;
    int row_ = 0;
    std::size_t x_ = 0;
    bool ended_ = false;  // the end of bitmap has been read
    RowFailure failure_;
};

}  // namespace bmp
