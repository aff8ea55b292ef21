// The pixel rows of a BMP, one row at a time in the order they are stored: plain
// rows of colour indices (1, 2, 4 or 8 bits), run-length encoded ones (RLE8, RLE4),
// delivered as one colour index a byte; and plain true-colour rows (16, 24 or 32
// bits), delivered as one colour a 32-bit word, 0xRRGGBB.  Both converters read
// their pictures through this, strictly forward and never a byte twice, so a pipe
// serves as well as a file.
//
// The input is read through a block buffer of the decoder's own.  On a regular file
// (its length known) a refill reads as much as the block holds, and finish() hands
// back by a seek whatever was read past the last byte used.  On anything else a
// refill reads only what the next row or code needs, so no byte past them is waited
// for.  Either way the input ends up standing right after the last byte used.
//
// Plain rows are whole stored rows, padding included, the leftmost pixel in the
// most significant bits of its byte.  A true-colour pixel is a little-endian number
// of its bits; each channel's field value v of n bits becomes round(v * 255 / (2^n - 1)).
// A pixel with an alpha field is laid on white paper (colour.hpp), except while every
// alpha read so far is 0: writers that leave the byte at zero mean opaque pixels.  At
// the first non-zero alpha the rows delivered before turn out to be white, and the
// decoder says so (transparency_began) rather than holding them twice.
//
// Run-length rows have no fixed length.  A code is a pair of bytes:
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
// readers of the format.  Run-length rows are always stored bottom row first.
//
// A row is delivered as soon as all its pixels are known: when a code fills its
// last pixel (width - 1), or moves on from it to a higher row, or ends the bitmap.
// So when the caller stops asking after its last row, no byte after the code that
// completed that row has been used: not even an end of line that may follow.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

#include "bmp/bmp.hpp"
#include "bmp/colour.hpp"

namespace bmp {

// What the headers say about the rows, once the reader's own tests have passed.
struct PixelFormat {
    int width;         // pixels of a row, at least 1
    int bit_count;     // 1, 2, 4, 8, 16, 24 or 32
    Coding coding;     // RLE8 only with 8 bits, RLE4 only with 4
    Masks masks = {};  // true colour: where the channels lie (masks_hold)
    int columns = 0;   // the leftmost columns the caller uses, the only ones converted; 0: all
    // True colour read as ink (the icon sheet's): rows are delivered by next_row(indices),
    // 0 where the luma of the colour next_row(colours) would give is below ink_limit,
    // 1 elsewhere; 0: no ink rows.
    std::uint32_t ink_limit = 0;
};

// Pixels of one row whose own colour is ink but whose alpha laid them on white paper
// (of a decoder with an ink_limit), and the leftmost of them: counted only until a row
// delivered has ink, for they tell only of a sheet that came out blank.
struct RowHidden {
    std::uint32_t count = 0;
    std::size_t first = 0;
    std::uint32_t colour = 0;  // its own colour, 0xRRGGBB
};

// The block a converter reads its rows through: a few reads of the file for the
// whole of its rows, and room for the longest stored row (8192 bytes) many times.
inline constexpr std::size_t block_size = 64 * 1024;
using Block = std::array<unsigned char, block_size>;

// The longest code: a literal of 255 indices, its code and its padding byte.
inline constexpr std::size_t longest_code = 2 + 255 + 1;

// The least block a decoder of `format` takes: a whole stored row, or the longest code.
constexpr std::size_t block_minimum(const PixelFormat& format)
{
    return std::max(stride(format.width, format.bit_count), longest_code);
}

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
    // pixel data, through `block` (at least block_minimum(format) bytes).
    // `pixel_bytes` is how many bytes the file holds from there to its end, when it
    // is a regular file; nothing for a pipe or a stream of unknown length.
    RowDecoder(std::FILE* input, PixelFormat format, std::span<unsigned char> block,
               std::optional<std::uintmax_t> pixel_bytes = std::nullopt);

    // Colour indices: delivers the next stored row into indices[0..columns), one
    // index a byte.  indices must hold a whole stored row, L bytes; the bytes from
    // the columns on are scratch.  True colour with an ink_limit: 0 (ink) or 1 a byte into
    // indices[0..columns).
    RowResult next_row(std::span<unsigned char> indices);

    // True colour: delivers the next stored row into colours[0..columns), 0xRRGGBB.
    RowResult next_row(std::span<std::uint32_t> colours);

    // Plain colour indices: delivers the next stored row as it is stored, packed,
    // into packed[0..stride), padding included.
    RowResult next_packed_row(std::span<unsigned char> packed);

    // The columns converted from the next row on (at most the format's).
    void use_columns(int columns);

    // Ink rows: read inverted, ink where the luma is at or above ink_limit (bmp::is_ink);
    // and the ink of each row's pixels from column `from` to the width counted too
    // (row_outside), beyond the columns converted.  Before the first row.
    void read_inverted(bool inverted) { inverted_ = inverted; }
    void count_outside_from(int from) { outside_from_ = static_cast<std::size_t>(from); }

    // True colour, after a row was delivered: whether it is the first that holds a
    // non-zero alpha, so that every row delivered before it is white (all of it
    // transparent); of an ink row, what brightness decided in it.
    bool transparency_began() const { return began_; }
    const RowInk& row_ink() const { return row_ink_; }
    const RowHidden& row_hidden() const { return hidden_; }
    // With outside_from: the ink pixels of the row past it, and the leftmost (as RowHidden).
    const RowHidden& row_outside() const { return outside_; }

    // Of an ink row: one colour of every 32 columns (the last of each 32), laid on white,
    // for a reader that wants to know which colours are common without a look at every pixel.
    std::span<const std::uint32_t> row_samples() const { return std::span(samples_).first(sampled_); }

    // Whether the next ink rows are looked at for strongly coloured pixels that became
    // paper (RowInk::coloured): a second pass over the rows that hold grey paper.
    void look_at_colours(bool wanted) { colours_wanted_ = wanted; }

    // True colour with an alpha field that held 0 in every pixel delivered: the field
    // was taken as unused, the pixels as opaque.
    bool alpha_unused() const { return channels_[3].mask != 0 && !alpha_counts_; }

    // Pixels of the rows delivered with alpha below 255, once transparency counts
    // (every pixel before the first non-zero alpha is then one).
    std::uint64_t transparent_pixels() const { return transparent_; }

    // Passes over `rows` plain stored rows without converting them; `rows_after`
    // more are to follow.  On a regular file this seeks forward, and a file too short
    // for all of them is a short read at once, without reading up to its end.
    RowResult skip_rows(std::uintmax_t rows, std::uintmax_t rows_after);

    // Hands back the bytes read ahead of the last one used: the input then stands
    // right after it.  Done with the rows, whichever way they ended.
    void finish();

    // Run-length rows: whether the end of bitmap has been read, so that every row after
    // is one no code drew.
    bool bitmap_ended() const { return ended_; }

    // Once next_row has given `damaged`: the code that did it.  The code starts
    // failure().code_bytes before where the input stands after finish.
    const RowFailure& failure() const { return failure_; }

private:
    // Makes at least `bytes` unused bytes stand in the block, reading as the input
    // allows; false when the input ends (or a read fails) before.
    bool fill(std::size_t bytes);
    // The next plain stored row, stride bytes in the block, taken as used; nullptr
    // when the input ends before it is whole (then all of it is used).
    const unsigned char* stored_row();
    RowResult next_encoded_row(std::span<unsigned char> indices);
    RowResult next_ink_row(std::span<unsigned char> inks);
    template <bool Inverted>
    RowResult next_ink_row(std::span<unsigned char> inks);
    // The row's true-colour pixels from column `from` up to `n`, of `Bytes` bytes each,
    // to `put`: opaque, or laid on white when OnWhite; ByteChannels: blue, green, red a
    // byte each, first.  Returns the alpha bits ORed together.
    template <unsigned Bytes, bool OnWhite, bool ByteChannels, class Put>
    std::uint32_t convert(const unsigned char* row, std::size_t from, std::size_t n, Put put);
    template <class Put>
    std::uint32_t convert_row(const unsigned char* row, std::size_t from, std::size_t n, bool on_white, Put put);
    // Takes the next stored row and converts it to `put`, starting transparency where
    // the row shows it (then `restart`, and the row once more); false when the row is
    // not whole.
    template <class Put, class Restart>
    bool true_colour_row(Put put, Restart restart);
    // Run-length codes read into one row of indices, a code at a time (bmp_rows.cpp).
    template <bool Rle4>
    class Codes;
    template <bool Rle4>
    // Aligned to a cache line: its loop over one-pixel codes was measured a sixth slower
    // where the code before it left it at another offset.
    [[gnu::aligned(64)]] RowResult decode_codes(std::span<unsigned char> indices);

    struct Channel {
        std::uint32_t mask;
        unsigned shift;                        // of the field's lowest bit
        unsigned bits;                         // n, the field's width
        std::array<std::uint8_t, 256> scaled;  // v scaled to 8 bits, for n up to 8
        std::uint32_t to_eight_bits(std::uint32_t pixel) const;
    };
    static Channel channel(std::uint32_t mask);
    std::uint32_t colour_of(std::uint32_t pixel) const;

    std::FILE* input_;
    PixelFormat format_;
    std::span<unsigned char> block_;
    std::optional<std::uintmax_t> pixel_bytes_;
    std::uintmax_t read_ = 0;  // bytes read from the input so far
    std::size_t stride_;
    std::size_t stored_length_;
    std::size_t columns_;
    std::size_t used_ = 0;  // block_[used_..end_) holds the bytes read and not yet used
    std::size_t end_ = 0;
    std::array<Channel, 4> channels_{};                     // red, green, blue, alpha
    bool small_fields_ = false;                             // every channel of up to 8 bits: the tables serve
    bool bytes_ = false;                                    // a byte a channel, blue first: the default masks
    std::array<std::array<std::uint32_t, 256>, 3> luma_{};  // scaled field values' luma parts
    bool alpha_counts_ = false;                             // a non-zero alpha has been read
    bool began_ = false;
    std::uint64_t delivered_ = 0;  // pixels of the rows delivered
    std::uint64_t transparent_ = 0;
    RowInk row_ink_;

    // Where the next run-length code draws: row_ counts from the bottom row, x_
    // from the left edge.  next_row_ is the row next_row delivers; row_ is below
    // it only while the codes still finish the padding of a row already delivered.
    int next_row_ = 0;
    int row_ = 0;
    std::size_t x_ = 0;
    bool ended_ = false;  // the end of bitmap has been read
    RowFailure failure_;

    // What an ink row tells besides its ink (row_hidden, row_outside, row_samples).
    void look_at_colours(RowInk& told);
    void take_samples();
    RowHidden hidden_;
    RowHidden outside_;
    static constexpr std::size_t sample_step = 32;
    static constexpr std::size_t sample_room = 64;  // 2048 columns
    std::array<std::uint32_t, sample_room> samples_{};
    std::size_t sampled_ = 0;
    bool colours_wanted_ = true;
    bool count_hidden_ = false;                // hidden ink is counted: ink rows, while none had ink
    const unsigned char* last_row_ = nullptr;  // the stored row last converted, in the block
    bool inverted_ = false;
    std::size_t outside_from_ = 0;  // 0: none
};

}  // namespace bmp
