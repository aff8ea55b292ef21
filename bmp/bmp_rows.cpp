#include "bmp/bmp_rows.hpp"

#include <algorithm>
#include <array>
#include <cassert>

namespace bmp {

namespace {

// A byte of a 1-bit row as its 8 pixels, leftmost first.
constexpr std::array<std::array<unsigned char, 8>, 256> one_bit_pixels = [] {
    std::array<std::array<unsigned char, 8>, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (unsigned i = 0; i < 8; ++i) {
            table[byte][i] = static_cast<unsigned char>(byte >> (7 - i) & 1U);
        }
    }
    return table;
}();

constexpr unsigned char high_nibble(unsigned byte)
{
    return static_cast<unsigned char>(byte >> 4 & 15U);
}

constexpr unsigned char low_nibble(unsigned byte)
{
    return static_cast<unsigned char>(byte & 15U);
}

}  // namespace

RowDecoder::RowDecoder(std::FILE* input, PixelFormat format, std::span<unsigned char> packed)
    : input_(input),
      format_(format),
      packed_(packed),
      stride_(stride(format.width, format.bit_count)),
      stored_length_(bmp::stored_length(format.width, format.bit_count))
{
    assert(format.width > 0 && is_palette_depth(static_cast<unsigned>(format.bit_count)));
    assert(format.coding != Coding::rle8 || format.bit_count == 8);
    assert(format.coding != Coding::rle4 || format.bit_count == 4);
    assert(format.coding != Coding::plain || format.bit_count == 8 || packed.size() >= stride_);
}

RowResult RowDecoder::next_row(std::span<unsigned char> indices)
{
    assert(indices.size() >= stored_length_);
    return format_.coding == Coding::plain ? next_plain_row(indices) : next_encoded_row(indices);
}

RowResult RowDecoder::next_plain_row(std::span<unsigned char> indices)
{
    if (format_.bit_count == 8) {
        return read_row(input_, indices, stride_) ? RowResult::ok : RowResult::short_read;
    }
    if (!read_row(input_, packed_, stride_)) {
        return RowResult::short_read;
    }
    // L = 8 * stride pixels of 1 bit, or 2 * stride of 4 bits: within indices.
    if (format_.bit_count == 4) {
        for (std::size_t i = 0; i < stride_; ++i) {
            indices[2 * i] = high_nibble(packed_[i]);
            indices[2 * i + 1] = low_nibble(packed_[i]);
        }
    } else {
        for (std::size_t i = 0; i < stride_; ++i) {
            std::copy_n(one_bit_pixels[packed_[i]].begin(), 8, indices.begin() + static_cast<std::ptrdiff_t>(8 * i));
        }
    }
    return RowResult::ok;
}

RowResult RowDecoder::next_encoded_row(std::span<unsigned char> indices)
{
    const int row = next_row_++;
    const auto width = static_cast<std::size_t>(format_.width);
    const bool rle4 = format_.coding == Coding::rle4;
    const auto at = [&](std::size_t x) { return indices.begin() + static_cast<std::ptrdiff_t>(x); };

    // Every pixel no code draws is index 0.  A code draws at x_ up to L, which
    // indices holds: what lands from the width on is dropped with the scratch.
    std::fill_n(indices.begin(), width, 0);
    while (!ended_ && row_ <= row && !(row_ == row && x_ >= width)) {
        assert(row_ == row || x_ >= width);
        unsigned first = 0;
        unsigned second = 0;
        if (!read_byte(first) || !read_byte(second)) {
            return RowResult::short_read;
        }
        if (first > 0) {
            if (x_ + first > stored_length_) {
                return damage(RowFailure::Code::run, first, 2);
            }
            if (rle4) {
                for (unsigned i = 0; i < first; ++i) {
                    *at(x_ + i) = i % 2 == 0 ? high_nibble(second) : low_nibble(second);
                }
            } else if (first == 1) {
                // Some writers code every pixel that differs from the next as a run of
                // one: a plain store spares a call per pixel.
                *at(x_) = static_cast<unsigned char>(second);
            } else {
                std::fill_n(at(x_), first, static_cast<unsigned char>(second));
            }
            x_ += first;
            continue;
        }
        switch (second) {
        case 0:  // end of line
            ++row_;
            x_ = 0;
            break;
        case 1:  // end of bitmap
            ended_ = true;
            break;
        case 2: {  // move
            unsigned dx = 0;
            unsigned dy = 0;
            if (!read_byte(dx) || !read_byte(dy)) {
                return RowResult::short_read;
            }
            if (x_ + dx > stored_length_) {
                return damage(RowFailure::Code::move, dx, 4);
            }
            x_ += dx;
            row_ += static_cast<int>(dy);
            break;
        }
        default: {  // literal of `second` indices
            const unsigned count = second;
            if (x_ + count > stored_length_) {
                return damage(RowFailure::Code::literal, count, 2);
            }
            const unsigned bytes = rle4 ? (count + 1) / 2 : count;
            if (rle4) {
                for (unsigned i = 0; i < count; i += 2) {
                    unsigned byte = 0;
                    if (!read_byte(byte)) {
                        return RowResult::short_read;
                    }
                    *at(x_ + i) = high_nibble(byte);
                    if (i + 1 < count) {
                        *at(x_ + i + 1) = low_nibble(byte);
                    }
                }
            } else if (std::fread(indices.data() + x_, 1, count, input_) != count) {
                return RowResult::short_read;
            }
            unsigned padding = 0;
            if (bytes % 2 != 0 && !read_byte(padding)) {
                return RowResult::short_read;
            }
            x_ += count;
            break;
        }
        }
    }
    return RowResult::ok;
}

RowResult RowDecoder::damage(RowFailure::Code code, unsigned count, unsigned code_bytes)
{
    failure_ = {code, x_, count, stored_length_, code_bytes};
    return RowResult::damaged;
}

bool RowDecoder::read_byte(unsigned& byte)
{
    const int c = std::getc(input_);
    if (c == EOF) {
        return false;
    }
    byte = static_cast<unsigned>(c);
    return true;
}

}  // namespace bmp
