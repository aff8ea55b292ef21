// Writing an uncompressed, bottom-up palette BMP, for the programs that turn the
// host's files back into pictures.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "bmp/bmp.hpp"

namespace bmp {

inline constexpr std::size_t info_header_size = 40;
// Where the colour table starts: right after the two headers.
inline constexpr std::size_t colour_table_offset = file_header_size + info_header_size;

// The size of the whole file: headers, colour table, rows.
constexpr std::size_t file_size(int width, int height, int bit_count, int colours)
{
    return colour_table_offset + 4 * static_cast<std::size_t>(colours) +
           stride(width, bit_count) * static_cast<std::size_t>(height);
}

constexpr void put_le(unsigned char* out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// Writes the 14-byte file header and the 40-byte information header into out[0..53];
// the colour table goes at out[54], the rows after it, bottom row first.
constexpr void put_headers(unsigned char* out, int width, int height, int bit_count, int colours)
{
    const auto off_bits = static_cast<std::uint32_t>(colour_table_offset + 4 * static_cast<std::size_t>(colours));
    const auto image_size = static_cast<std::uint32_t>(stride(width, bit_count) * static_cast<std::size_t>(height));
    // 72 dots per inch, as pixels per metre.
    constexpr std::uint32_t pels_per_metre = 2835;
    unsigned char* const info = out + file_header_size;
    out[offset::bfType] = 'B';
    out[offset::bfType + 1] = 'M';
    put_le(out + offset::bfSize, off_bits + image_size, 4);
    put_le(out + offset::bfReserved, 0, 4);  // bfReserved1, bfReserved2
    put_le(out + offset::bfOffBits, off_bits, 4);
    put_le(info + offset::biSize, info_header_size, 4);
    put_le(info + offset::biWidth, static_cast<std::uint32_t>(width), 4);
    put_le(info + offset::biHeight, static_cast<std::uint32_t>(height), 4);  // positive: bottom row first
    put_le(info + offset::biPlanes, 1, 2);
    put_le(info + offset::biBitCount, static_cast<std::uint32_t>(bit_count), 2);
    put_le(info + offset::biCompression, compression::BI_RGB, 4);
    put_le(info + offset::biSizeImage, image_size, 4);
    put_le(info + offset::biXPelsPerMeter, pels_per_metre, 4);
    put_le(info + offset::biYPelsPerMeter, pels_per_metre, 4);
    put_le(info + offset::biClrUsed, static_cast<std::uint32_t>(colours), 4);
    put_le(info + offset::biClrImportant, 0, 4);
}

// A palette picture drawn into its BMP file in `out`, which holds file_size of it, as
// png::PaletteFile draws one into a PNG: its colours set by colour(), then each row,
// top row first, filled where row() points and handed back by row_done(); finish()
// gives the file's size.  Rows are stored bottom row first, each padded with zeros to
// a multiple of 4 bytes.
class PaletteFile {
public:
    PaletteFile(std::span<unsigned char> out_, int width_, int height_, int bit_count_, int colours_)
        : out(out_),
          height(height_),
          colours(colours_),
          pixels(colour_table_offset + 4 * static_cast<std::size_t>(colours_)),
          row_stride(stride(width_, bit_count_)),
          stored((static_cast<std::size_t>(width_) * static_cast<std::size_t>(bit_count_) + 7) / 8),
          size(file_size(width_, height_, bit_count_, colours_))
    {
        assert(size <= out.size() && is_palette_depth(static_cast<unsigned>(bit_count_)));
        put_headers(out.data(), width_, height_, bit_count_, colours_);
        std::memset(out.data() + colour_table_offset, 0, 4 * static_cast<std::size_t>(colours));
    }

    void colour(int index, unsigned char red, unsigned char green, unsigned char blue)
    {
        assert(index >= 0 && index < colours);
        // An entry is blue, green, red, reserved.
        unsigned char* const quad = out.data() + colour_table_offset + 4 * static_cast<std::size_t>(index);
        quad[0] = blue;
        quad[1] = green;
        quad[2] = red;
    }

    unsigned char* row(int y)
    {
        assert(y >= 0 && y < height);
        return out.data() + pixels + row_stride * static_cast<std::size_t>(height - 1 - y);
    }

    void row_done(int y)
    {
        unsigned char* const r = row(y);
        std::memset(r + stored, 0, row_stride - stored);
    }

    [[nodiscard]] std::size_t finish() const { return size; }

private:
    std::span<unsigned char> out;
    int height;
    int colours;
    std::size_t pixels;      // where the rows start
    std::size_t row_stride;  // bytes of a stored row, padding included
    std::size_t stored;      // pixel bytes of a row
    std::size_t size;
};

}  // namespace bmp
