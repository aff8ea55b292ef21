#include "bmp/bmp_rows.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <climits>
#include <cstring>
#include <limits>

namespace bmp {

namespace {

// A byte of packed pixels as its 8, 4 or 2 pixels of one index a byte, leftmost
// first (in the lowest byte of the word on a little-endian machine: stored as bytes).
template <unsigned Bits>
constexpr auto spread_table = [] {
    constexpr unsigned per_byte = 8 / Bits;
    std::array<std::array<unsigned char, per_byte>, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (unsigned i = 0; i < per_byte; ++i) {
            table[byte][i] = static_cast<unsigned char>(byte >> (8 - Bits * (i + 1)) & ((1U << Bits) - 1));
        }
    }
    return table;
}();

// Spreads `bytes` packed bytes into one index a byte, 8 / Bits of them each.
template <unsigned Bits>
void spread(const unsigned char* packed, std::size_t bytes, unsigned char* indices)
{
    constexpr unsigned per_byte = 8 / Bits;
    for (std::size_t i = 0; i < bytes; ++i) {
        std::memcpy(indices + per_byte * i, spread_table<Bits>[packed[i]].data(), per_byte);
    }
}

// Eight pixels of a run, as the eight bytes of a word in memory: the same index, or
// at 4 bits two by turns, the first lowest.
std::uint64_t eight_pixels(unsigned first, unsigned second)
{
    std::uint64_t pair = first | second << 8;
    if constexpr (std::endian::native == std::endian::big) {
        pair = first << 8 | second;
    }
    return pair * 0x0001000100010001;
}

// Four bytes of a 4-bit literal, 8 pixels, as 8 indices a byte, the high nibble first:
// each byte to a 16-bit lane of its own, then its nibbles to the lane's two bytes.
void spread_four_bytes(const unsigned char* packed, unsigned char* indices)
{
    std::uint32_t bytes;
    std::memcpy(&bytes, packed, 4);
    if constexpr (std::endian::native == std::endian::big) {
        bytes = __builtin_bswap32(bytes);
    }
    std::uint64_t lanes = bytes;
    lanes = (lanes | lanes << 16) & 0x0000FFFF0000FFFF;
    lanes = (lanes | lanes << 8) & 0x00FF00FF00FF00FF;
    std::uint64_t pixels = (lanes >> 4 & 0x000F000F000F000F) | (lanes & 0x000F000F000F000F) << 8;
    if constexpr (std::endian::native == std::endian::big) {
        pixels = __builtin_bswap64(pixels);
    }
    std::memcpy(indices, &pixels, 8);
}

constexpr std::size_t whole_eights(std::size_t n)
{
    return (n + 7) / 8 * 8;
}

}  // namespace

RowDecoder::Channel RowDecoder::channel(std::uint32_t mask)
{
    if (mask == 0) {
        return {};  // no such channel: masks_hold keeps it from a decoder
    }
    // The mask is one run of bits: its width is that of the run shifted down.
    const auto shift = static_cast<unsigned>(std::countr_zero(mask));
    Channel c{mask, shift, static_cast<unsigned>(std::bit_width(mask >> shift)), {}};
    if (c.bits <= 8) {
        const std::uint32_t top = std::max((1U << c.bits) - 1, 1U);  // a run of bits has at least one
        for (std::uint32_t v = 0; v <= top; ++v) {
            c.scaled[v] = static_cast<std::uint8_t>((v * 255 * 2 + top) / (2 * top));
        }
    }
    return c;
}

// round(v * 255 / (2^n - 1)), in whole numbers: (2 * 255 * v + top) / (2 * top).
std::uint32_t RowDecoder::Channel::to_eight_bits(std::uint32_t pixel) const
{
    const std::uint32_t v = (pixel & mask) >> shift;
    if (bits <= 8) {
        return scaled[v];
    }
    const std::uint64_t top = (std::uint64_t{1} << bits) - 1;
    return static_cast<std::uint32_t>((std::uint64_t{v} * 510 + top) / (2 * top));
}

RowDecoder::RowDecoder(std::FILE* input, PixelFormat format, std::span<unsigned char> block,
                       std::optional<std::uintmax_t> pixel_bytes)
    : input_(input),
      format_(format),
      block_(block),
      pixel_bytes_(pixel_bytes),
      stride_(stride(format.width, format.bit_count)),
      stored_length_(bmp::stored_length(format.width, format.bit_count)),
      columns_(static_cast<std::size_t>(format.columns > 0 ? format.columns : format.width))
{
    assert(format.width > 0 && is_supported_depth(static_cast<unsigned>(format.bit_count)));
    assert(format.coding != Coding::rle8 || format.bit_count == 8);
    assert(format.coding != Coding::rle4 || format.bit_count == 4);
    assert(columns_ <= static_cast<std::size_t>(format.width));
    assert(block.size() >= block_minimum(format));
    count_hidden_ = format.ink_limit > 0;
    if (!is_palette_depth(static_cast<unsigned>(format.bit_count))) {
        assert(masks_hold(format.masks, static_cast<unsigned>(format.bit_count)));
        const Masks& m = format.masks;
        channels_ = {channel(m.red), channel(m.green), channel(m.blue), channel(m.alpha)};
        small_fields_ =
            channels_[0].bits <= 8 && channels_[1].bits <= 8 && channels_[2].bits <= 8 && channels_[3].bits <= 8;
        bytes_ = format.bit_count >= 24 && m.red == 0xFF0000 && m.green == 0xFF00 && m.blue == 0xFF;
        constexpr std::array<std::uint32_t, 3> weight{luma(1, 0, 0), luma(0, 1, 0), luma(0, 0, 1)};
        for (std::size_t c = 0; c < 3; ++c) {
            for (std::size_t v = 0; v < 256; ++v) {
                luma_[c][v] = weight[c] * channels_[c].scaled[v];
            }
        }
    }
}

void RowDecoder::use_columns(int columns)
{
    assert(columns > 0 && columns <= format_.width);
    columns_ = static_cast<std::size_t>(columns);
}

std::uint32_t RowDecoder::colour_of(std::uint32_t pixel) const
{
    return channels_[0].to_eight_bits(pixel) << 16 | channels_[1].to_eight_bits(pixel) << 8 |
           channels_[2].to_eight_bits(pixel);
}

bool RowDecoder::fill(std::size_t bytes)
{
    assert(bytes <= block_.size());
    std::size_t have = end_ - used_;
    if (have >= bytes) {
        return true;
    }
    std::memmove(block_.data(), block_.data() + used_, have);
    used_ = 0;
    // A regular file never keeps a read waiting: take a whole block.  Anything else
    // is asked for no more than is needed.
    const std::size_t wanted = pixel_bytes_ ? block_.size() - have : bytes - have;
    const std::size_t got = std::fread(block_.data() + have, 1, wanted, input_);
    read_ += got;
    end_ = have + got;
    have = end_;
    return have >= bytes;
}

const unsigned char* RowDecoder::stored_row()
{
    if (!fill(stride_)) {
        used_ = end_;
        return nullptr;
    }
    const unsigned char* row = block_.data() + used_;
    used_ += stride_;
    return row;
}

RowResult RowDecoder::next_packed_row(std::span<unsigned char> packed)
{
    assert(is_palette_depth(static_cast<unsigned>(format_.bit_count)) && format_.coding == Coding::plain);
    assert(packed.size() >= stride_);
    const unsigned char* row = stored_row();
    if (row == nullptr) {
        return RowResult::short_read;
    }
    std::memcpy(packed.data(), row, stride_);
    return RowResult::ok;
}

RowResult RowDecoder::next_row(std::span<unsigned char> indices)
{
    if (!is_palette_depth(static_cast<unsigned>(format_.bit_count))) {
        return next_ink_row(indices);
    }
    assert(indices.size() >= stored_length_);
    if (format_.coding != Coding::plain) {
        return next_encoded_row(indices);
    }
    const unsigned char* row = stored_row();
    if (row == nullptr) {
        return RowResult::short_read;
    }
    // Whole packed bytes up to the last column: within the stored row, L indices.
    const auto bits = static_cast<std::size_t>(format_.bit_count);
    const std::size_t bytes = (columns_ * bits + 7) / 8;
    switch (format_.bit_count) {
    case 8: std::memcpy(indices.data(), row, columns_); break;
    case 4: spread<4>(row, bytes, indices.data()); break;
    case 2: spread<2>(row, bytes, indices.data()); break;
    default: spread<1>(row, bytes, indices.data()); break;
    }
    return RowResult::ok;
}

template <unsigned Bytes, bool OnWhite, bool ByteChannels, class Put>
std::uint32_t RowDecoder::convert(const unsigned char* row, std::size_t from, std::size_t n, Put put)
{
    const Channel& red = channels_[0];
    const Channel& green = channels_[1];
    const Channel& blue = channels_[2];
    const Channel& alpha = channels_[3];
    std::uint32_t alphas = 0;
    for (std::size_t x = from; x < n; ++x) {
        const unsigned char* p = row + Bytes * x;
        std::uint32_t r, g, b;
        std::uint32_t pixel = 0;
        if constexpr (ByteChannels) {
            // Blue, green, red a byte each, then (at 32 bits) the alpha byte or nothing.
            r = p[2];
            g = p[1];
            b = p[0];
            if constexpr (Bytes == 4) {
                pixel = std::uint32_t{p[3]} << 24;
            }
        } else {
            pixel = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
            if constexpr (Bytes == 4) {
                pixel |= std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
            }
            if (small_fields_) {
                r = red.scaled[(pixel & red.mask) >> red.shift];
                g = green.scaled[(pixel & green.mask) >> green.shift];
                b = blue.scaled[(pixel & blue.mask) >> blue.shift];
            } else {
                r = red.to_eight_bits(pixel);
                g = green.to_eight_bits(pixel);
                b = blue.to_eight_bits(pixel);
            }
        }
        alphas |= pixel & alpha.mask;
        if constexpr (OnWhite) {
            const std::uint32_t a = alpha.to_eight_bits(pixel);
            if (a != 255) {
                ++transparent_;
                if (count_hidden_ && is_ink(luma(r, g, b), format_.ink_limit, inverted_)) {
                    if (hidden_.count++ == 0) {
                        hidden_.first = x;
                        hidden_.colour = r << 16 | g << 8 | b;
                    }
                }
                put(x, channel_on_white(r, a), channel_on_white(g, a), channel_on_white(b, a), false);
                continue;
            }
        }
        put(x, r, g, b, true);
    }
    return alphas;
}

template <class Put>
std::uint32_t RowDecoder::convert_row(const unsigned char* row, std::size_t from, std::size_t n, bool on_white, Put put)
{
    // A byte a channel where the masks are the usual ones and the alpha, if any, is the fourth byte.
    const bool byte_alpha = channels_[3].mask == 0 || channels_[3].mask == 0xFF000000;
    switch (format_.bit_count) {
    case 16: return on_white ? convert<2, true, false>(row, from, n, put) : convert<2, false, false>(row, from, n, put);
    case 24: return convert<3, false, true>(row, from, n, put);
    default:
        if (bytes_ && byte_alpha) {
            return on_white ? convert<4, true, true>(row, from, n, put) : convert<4, false, true>(row, from, n, put);
        }
        return on_white ? convert<4, true, false>(row, from, n, put) : convert<4, false, false>(row, from, n, put);
    }
}

template <class Put, class Restart>
bool RowDecoder::true_colour_row(Put put, Restart restart)
{
    began_ = false;
    hidden_ = {};
    const unsigned char* row = stored_row();
    if (row == nullptr) {
        return false;
    }
    last_row_ = row;
    if (convert_row(row, 0, columns_, alpha_counts_, put) != 0 && !alpha_counts_) {
        // The first non-zero alpha: every pixel before it was transparent.
        alpha_counts_ = began_ = true;
        transparent_ = delivered_;
        hidden_ = {};
        restart();
        convert_row(row, 0, columns_, true, put);
    }
    delivered_ += columns_;
    outside_ = {};
    const auto width = static_cast<std::size_t>(format_.width);
    const std::size_t from = outside_from_;
    if (from > 0 && width > std::max(from, columns_)) {
        // The columns past the part used, for their ink alone: nothing else is counted of them.
        const std::uint64_t transparent = transparent_;
        const RowHidden hidden = hidden_;
        const std::uint32_t limit = format_.ink_limit;
        const bool inverted = inverted_;
        convert_row(row, std::max(from, columns_), width, alpha_counts_,
                    [&](std::size_t x, std::uint32_t r, std::uint32_t g, std::uint32_t b, bool) {
                        if (is_ink(luma(r, g, b), limit, inverted) && outside_.count++ == 0) {
                            outside_.first = x;
                            outside_.colour = r << 16 | g << 8 | b;
                        }
                    });
        transparent_ = transparent;
        hidden_ = hidden;
    }
    return true;
}

RowResult RowDecoder::next_row(std::span<std::uint32_t> colours)
{
    assert(!is_palette_depth(static_cast<unsigned>(format_.bit_count)));
    assert(colours.size() >= columns_);
    std::uint32_t* out = colours.data();
    const bool whole = true_colour_row([out](std::size_t x, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                                             bool) { out[x] = r << 16 | g << 8 | b; },
                                       [] {});
    return whole ? RowResult::ok : RowResult::short_read;
}

RowResult RowDecoder::next_ink_row(std::span<unsigned char> inks)
{
    return inverted_ ? next_ink_row<true>(inks) : next_ink_row<false>(inks);
}

// Inverted a constant, so that the test of each pixel is what it was before there was a choice.
template <bool Inverted>
RowResult RowDecoder::next_ink_row(std::span<unsigned char> inks)
{
    assert(format_.ink_limit > 0);
    assert(inks.size() >= columns_);
    unsigned char* out = inks.data();
    const std::uint32_t limit = format_.ink_limit;
    RowInk told;
    bool none = true;  // no grey yet
    const auto put = [&](std::size_t x, std::uint32_t r, std::uint32_t g, std::uint32_t b, bool) {
        const std::uint32_t l = luma(r, g, b);
        const bool ink = is_ink(l, limit, Inverted);
        const bool grey = is_grey(l);
        out[x] = ink ? 0 : 1;
        told.greys += grey ? 1 : 0;
        told.grey_inks += grey && ink ? 1 : 0;
        if (grey && none) {
            none = false;
            told.first_grey = x;
            told.first_colour = r << 16 | g << 8 | b;
        }
    };
    if (!true_colour_row(put, [&] {
            told = {};
            none = true;
        })) {
        return RowResult::short_read;
    }
    if (colours_wanted_ && told.greys > told.grey_inks) {
        look_at_colours(told);
    }
    // Hidden ink tells only on a sheet with no ink at all: once a row has ink, it is not
    // looked for, unless transparency begins and the rows before turn white.
    if (began_) {
        count_hidden_ = true;
    } else if (count_hidden_ && std::memchr(out, 0, columns_) != nullptr) {
        count_hidden_ = false;
    }
    take_samples();
    row_ink_ = told;
    return RowResult::ok;
}

// The row just converted once more, for its strongly coloured pixels that became
// paper: a second look, taken only where the caller wants it and grey paper is there,
// so that the first pass stays as lean as it was.
void RowDecoder::look_at_colours(RowInk& told)
{
    const std::uint32_t limit = format_.ink_limit;
    const bool inverted = inverted_;
    const std::uint64_t transparent = transparent_;
    const RowHidden hidden = hidden_;
    convert_row(last_row_, 0, columns_, alpha_counts_,
                [&](std::size_t x, std::uint32_t r, std::uint32_t g, std::uint32_t b, bool) {
                    const std::uint32_t l = luma(r, g, b);
                    if (!is_ink(l, limit, inverted) && colourfulness(r, g, b) >= strong_colour) {
                        if (told.coloured++ == 0) {
                            told.first_coloured = x;
                            told.coloured_colour = r << 16 | g << 8 | b;
                        }
                        told.coloured_luma = std::max(told.coloured_luma, l);
                    }
                });
    transparent_ = transparent;
    hidden_ = hidden;
}

void RowDecoder::take_samples()
{
    const std::size_t bytes = static_cast<std::size_t>(format_.bit_count) / 8;
    const std::size_t n = std::min((columns_ + sample_step - 1) / sample_step, sample_room);
    const bool laid = alpha_counts_ && channels_[3].mask != 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t x = std::min(i * sample_step + sample_step - 1, columns_ - 1);
        const unsigned char* p = last_row_ + bytes * x;
        std::uint32_t pixel = p[0] | std::uint32_t{p[1]} << 8;
        if (bytes >= 3) {
            pixel |= std::uint32_t{p[2]} << 16;
        }
        if (bytes == 4) {
            pixel |= std::uint32_t{p[3]} << 24;
        }
        const std::uint32_t rgb = bytes_ ? (pixel & 0xFFFFFF) : colour_of(pixel);
        samples_[i] = laid ? bmp::on_white(rgb, channels_[3].to_eight_bits(pixel)) : rgb;
    }
    sampled_ = n;
}

RowResult RowDecoder::skip_rows(std::uintmax_t rows, std::uintmax_t rows_after)
{
    assert(format_.coding == Coding::plain);
    const std::uintmax_t held = end_ - used_;
    if (pixel_bytes_ && read_ + (rows + rows_after) * stride_ > *pixel_bytes_ + held) {
        return RowResult::short_read;
    }
    std::uintmax_t left = rows * stride_;
    const std::uintmax_t from_block = std::min(left, held);
    used_ += static_cast<std::size_t>(from_block);
    left -= from_block;
    // A seek takes a long, which on some systems is 32 bits: a gibibyte at a time.
    constexpr std::uintmax_t longest_seek = std::uintmax_t{1} << 30;
    while (left > 0) {
        if (pixel_bytes_) {
            const std::uintmax_t step = std::min(left, longest_seek);
            if (std::fseek(input_, static_cast<long>(step), SEEK_CUR) != 0) {
                return RowResult::short_read;
            }
            read_ += step;
            left -= step;
        } else {
            const std::size_t step = static_cast<std::size_t>(std::min<std::uintmax_t>(left, block_.size()));
            if (!fill(step)) {
                used_ = end_;
                return RowResult::short_read;
            }
            used_ += step;
            left -= step;
        }
    }
    return RowResult::ok;
}

void RowDecoder::finish()
{
    if (pixel_bytes_ && end_ > used_) {
        std::fseek(input_, -static_cast<long>(end_ - used_), SEEK_CUR);
    }
    used_ = end_ = 0;
}

RowResult RowDecoder::next_encoded_row(std::span<unsigned char> indices)
{
    return format_.coding == Coding::rle4 ? decode_codes<true>(indices) : decode_codes<false>(indices);
}

// One row's codes, read a code at a time.  The state is held here, in locals of the
// decoding, and stored back into the decoder once the row is done: where the codes
// draw, and the unused bytes of the block, p_ up to e_.
//
// Every pixel no code draws is index 0.  A code draws at x up to L, which indices
// holds: what lands from the width on is dropped with the scratch.  Runs and
// literals are stored eight pixels at a time where there is room, so up to 7 bytes
// from x on may hold what the next code would overwrite: they are cleared whenever
// the codes leave x without drawing there.
template <bool Rle4>
class RowDecoder::Codes {
public:
    Codes(RowDecoder& decoder, std::span<unsigned char> indices, int row)
        : decoder_(decoder),
          row_wanted_(row),
          width_(static_cast<std::size_t>(decoder.format_.width)),
          length_(decoder.stored_length_),
          out_(indices.data()),
          room_(indices.size()),
          base_(decoder.block_.data()),
          block_end_(base_ + decoder.block_.size()),
          p_(base_ + decoder.used_),
          e_(base_ + decoder.end_),
          row_(decoder.row_),
          x_(decoder.x_),
          ended_(decoder.ended_)
    {
        std::memset(out_, 0, width_);
        find_stop();
    }

    // Whether the row wanted still has pixels the codes may draw.
    bool drawing() const { return x_ < stop_; }

    // Reads and carries out the next code.
    RowResult next()
    {
        if (!have(2)) {
            return RowResult::short_read;
        }
        const unsigned first = p_[0];
        const unsigned second = p_[1];
        if (first > 0) {
            return run(first, second);
        }
        switch (second) {
        case 0: end_of_line(); return RowResult::ok;
        case 1: end_of_bitmap(); return RowResult::ok;
        case 2: return move();
        default: return literal(second);
        }
    }

    void store() const
    {
        decoder_.used_ = static_cast<std::size_t>(p_ - base_);
        decoder_.row_ = row_;
        decoder_.x_ = x_;
        decoder_.ended_ = ended_;
    }

private:
    // Where the codes stop drawing the row wanted, worked out whenever they change
    // rows so that each code is tested against one bound: codes still on a row
    // above it (past the width, in the scratch) draw until that row ends, codes on
    // it until its width, codes past it or past the bitmap's end not at all.
    void find_stop()
    {
        if (ended_ || row_ > row_wanted_) {
            stop_ = 0;
        } else if (row_ == row_wanted_) {
            stop_ = width_;
        } else {
            assert(x_ >= width_);
            stop_ = std::numeric_limits<std::size_t>::max();
        }
    }

    // Makes `bytes` unused bytes stand at p_; on a regular file it fills the whole
    // block, so that most codes find theirs with the one test of their length.
    bool have(std::size_t bytes)
    {
        if (static_cast<std::size_t>(e_ - p_) >= bytes) {
            return true;
        }
        decoder_.used_ = static_cast<std::size_t>(p_ - base_);
        const bool filled = decoder_.fill(bytes);
        p_ = base_ + decoder_.used_;
        e_ = base_ + decoder_.end_;
        if (!filled) {
            p_ = e_;  // all of it used: the code is cut short
        }
        return filled;
    }

    RowResult damaged(RowFailure::Code code, unsigned count, unsigned code_bytes)
    {
        decoder_.failure_ = {code, x_, count, length_, code_bytes};
        return RowResult::damaged;
    }

    // The codes go on elsewhere than x_: the bytes stored ahead of it are cleared.
    void leave() { std::memset(out_ + x_, 0, std::min<std::size_t>(8, room_ - x_)); }

    // `count` pixels of `value`: RLE8 all of it, RLE4 its high and low nibble by turns.
    RowResult run(unsigned count, unsigned value)
    {
        p_ += 2;
        if (x_ + count > length_) {
            return damaged(RowFailure::Code::run, count, 2);
        }
        const unsigned high = Rle4 ? value >> 4 : value;
        // A run of one, as some writers code every pixel, in one store.
        if (count == 1) {
            out_[x_++] = static_cast<unsigned char>(high);
            return RowResult::ok;
        }
        const unsigned low = Rle4 ? value & 15U : value;
        if (x_ + whole_eights(count) <= room_) {
            const std::uint64_t pattern = eight_pixels(high, low);
            for (std::size_t i = 0; i < count; i += 8) {
                std::memcpy(out_ + x_ + i, &pattern, 8);
            }
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                out_[x_ + i] = static_cast<unsigned char>(i % 2 == 0 ? high : low);
            }
        }
        x_ += count;
        return RowResult::ok;
    }

    void end_of_line()
    {
        p_ += 2;
        leave();
        ++row_;
        x_ = 0;
        find_stop();
    }

    void end_of_bitmap()
    {
        p_ += 2;
        leave();
        ended_ = true;
        find_stop();
    }

    // dx pixels right and dy rows up, from the two bytes after the code.
    RowResult move()
    {
        if (!have(4)) {
            return RowResult::short_read;
        }
        const unsigned dx = p_[2];
        const unsigned dy = p_[3];
        p_ += 4;
        if (x_ + dx > length_) {
            return damaged(RowFailure::Code::move, dx, 4);
        }
        leave();
        x_ += dx;
        row_ += static_cast<int>(dy);
        find_stop();
        return RowResult::ok;
    }

    // `count` indices stored after the code, then padding to a whole number of pairs of bytes.
    RowResult literal(unsigned count)
    {
        if (x_ + count > length_) {
            p_ += 2;
            return damaged(RowFailure::Code::literal, count, 2);
        }
        const unsigned bytes = Rle4 ? (count + 1) / 2 : count;
        const std::size_t code_size = 2 + bytes + bytes % 2;
        if (!have(code_size)) {
            return RowResult::short_read;
        }
        put_literal(p_ + 2, count);
        p_ += code_size;
        x_ += count;
        return RowResult::ok;
    }

    // The literal's indices to x_.  Eight pixels at a time where there is room in
    // indices and the block: the bytes read past the literal are the block's, and
    // what they give is dropped as the scratch is.
    void put_literal(const unsigned char* literal, unsigned count)
    {
        unsigned char* const to = out_ + x_;
        const bool in_eights = x_ + whole_eights(count) <= room_ && literal + whole_eights(count) <= block_end_;
        if (Rle4 && in_eights) {
            for (std::size_t i = 0; i < count; i += 8) {
                spread_four_bytes(literal + i / 2, to + i);
            }
        } else if (Rle4) {
            spread<4>(literal, count / 2, to);
            if (count % 2 != 0) {
                to[count - 1] = static_cast<unsigned char>(literal[count / 2] >> 4);
            }
        } else if (in_eights) {
            for (std::size_t i = 0; i < count; i += 8) {
                std::memcpy(to + i, literal + i, 8);
            }
        } else {
            std::memcpy(to, literal, count);
        }
    }

    RowDecoder& decoder_;
    const int row_wanted_;
    const std::size_t width_;
    const std::size_t length_;
    unsigned char* const out_;
    const std::size_t room_;
    const unsigned char* const base_;
    const unsigned char* const block_end_;
    const unsigned char* p_;
    const unsigned char* e_;
    int row_;
    std::size_t x_;
    bool ended_;
    std::size_t stop_ = 0;
};

template <bool Rle4>
RowResult RowDecoder::decode_codes(std::span<unsigned char> indices)
{
    const int row = next_row_++;
    Codes<Rle4> codes(*this, indices, row);
    RowResult result = RowResult::ok;
    while (result == RowResult::ok && codes.drawing()) {
        result = codes.next();
    }
    codes.store();
    return result;
}

}  // namespace bmp
