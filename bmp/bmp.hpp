// What both converters do alike with a BMP input: reading the file header and the
// header area, the little-endian fields in them, and what they say about the rows.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

namespace bmp {

// Each program's row buffer: file header, then header area, then one pixel row.
inline constexpr std::size_t row_buffer_size = 2048;
using RowBuffer = std::array<unsigned char, row_buffer_size>;

// BMP file header (14 bytes) and the fields of the 40-byte information header,
// by offset.  Information-header offsets count from file offset 14, which is
// where the header area lands in the row buffer.
//
//   file offset  0   2      6           10
//               +----+------+-----------+----------+
//               | BM |bfSize|bfReserved | bfOffBits|
//               +----+------+-----------+----------+
//   header area 0        4        8         12       14         16             20
//               +--------+--------+---------+--------+----------+--------------+-------------+
//               | biSize |biWidth |biHeight |biPlanes|biBitCount|biCompression |biSizeImage  |
//               +--------+--------+---------+--------+----------+--------------+-------------+
//                24               28               32        36
//               +----------------+----------------+---------+--------------+
//               |biXPelsPerMeter |biYPelsPerMeter |biClrUsed|biClrImportant|
//               +----------------+----------------+---------+--------------+
//               then the colour table (4-byte RGBQUAD entries) and any gap, up to bfOffBits
inline constexpr std::size_t file_header_size = 14;
inline constexpr std::uint32_t core_header_size = 12;  // the oldest information header, which is not read

namespace offset {
inline constexpr std::size_t bfType = 0;
inline constexpr std::size_t bfSize = 2;
inline constexpr std::size_t bfReserved = 6;
inline constexpr std::size_t bfOffBits = 10;
inline constexpr std::size_t biSize = 0;
inline constexpr std::size_t biWidth = 4;
inline constexpr std::size_t biHeight = 8;
inline constexpr std::size_t biPlanes = 12;
inline constexpr std::size_t biBitCount = 14;
inline constexpr std::size_t biCompression = 16;
inline constexpr std::size_t biSizeImage = 20;
inline constexpr std::size_t biXPelsPerMeter = 24;
inline constexpr std::size_t biYPelsPerMeter = 28;
inline constexpr std::size_t biClrUsed = 32;
inline constexpr std::size_t biClrImportant = 36;
}  // namespace offset

template <std::size_t Offset>
constexpr std::uint16_t le16(const RowBuffer& buffer)
{
    static_assert(Offset + 2 <= row_buffer_size);
    return static_cast<std::uint16_t>(buffer[Offset] | buffer[Offset + 1] << 8);
}

template <std::size_t Offset>
constexpr std::uint32_t le32(const RowBuffer& buffer)
{
    static_assert(Offset + 4 <= row_buffer_size);
    return static_cast<std::uint32_t>(buffer[Offset]) | static_cast<std::uint32_t>(buffer[Offset + 1]) << 8 |
           static_cast<std::uint32_t>(buffer[Offset + 2]) << 16 | static_cast<std::uint32_t>(buffer[Offset + 3]) << 24;
}

template <std::size_t Offset>
constexpr std::int32_t le32_signed(const RowBuffer& buffer)
{
    return static_cast<std::int32_t>(le32<Offset>(buffer));
}

// Bytes of one stored row: whole pixels, the leftmost in the most significant
// bits of its byte, padded to a multiple of 4 bytes.
constexpr std::size_t stride(int width, int bit_count)
{
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bit_count) + 31) / 32 * 4;
}

// Pixels of one stored row, padding included: the width rounded up to a whole
// number of 4-byte groups.
constexpr std::size_t stored_length(int width, int bit_count)
{
    return stride(width, bit_count) * 8 / static_cast<std::size_t>(bit_count);
}

// The pictures of colour indices the converters take: 1, 2, 4 or 8 bits a pixel.
constexpr bool is_palette_depth(unsigned bit_count)
{
    return bit_count == 1 || bit_count == 2 || bit_count == 4 || bit_count == 8;
}

// Every depth the converters take: colour indices, or true colour of 16, 24 or 32 bits.
constexpr bool is_supported_depth(unsigned bit_count)
{
    return is_palette_depth(bit_count) || bit_count == 16 || bit_count == 24 || bit_count == 32;
}

// biCompression values, under the format's own names.
namespace compression {
inline constexpr std::uint32_t BI_RGB = 0;
inline constexpr std::uint32_t BI_RLE8 = 1;
inline constexpr std::uint32_t BI_RLE4 = 2;
inline constexpr std::uint32_t BI_BITFIELDS = 3;
inline constexpr std::uint32_t BI_JPEG = 4;
inline constexpr std::uint32_t BI_ALPHABITFIELDS = 6;
}  // namespace compression

// How the rows of a picture are stored.
enum class Coding { plain, rle8, rle4 };

// The coding of a picture of a supported depth.  Bit fields mean nothing to colour
// indices, and some writers set them on plain indexed pictures, so BI_BITFIELDS
// and BI_ALPHABITFIELDS are plain rows there too; at 16 and 32 bits they say where
// the channels lie (channel_masks).  RLE8 goes with 8 bits and RLE4 with 4; 24 bits
// are plain only; everything else (the other RLE, JPEG, PNG, unknown values) is
// not supported.
constexpr std::optional<Coding> pixel_coding(unsigned bit_count, std::uint32_t biCompression)
{
    assert(is_supported_depth(bit_count));
    switch (biCompression) {
    case compression::BI_RGB: return Coding::plain;
    case compression::BI_BITFIELDS:
    case compression::BI_ALPHABITFIELDS: return bit_count != 24 ? std::optional{Coding::plain} : std::nullopt;
    case compression::BI_RLE8: return bit_count == 8 ? std::optional{Coding::rle8} : std::nullopt;
    case compression::BI_RLE4: return bit_count == 4 ? std::optional{Coding::rle4} : std::nullopt;
    default: return std::nullopt;
    }
}

// Where the red, green, blue and alpha fields lie in a true-colour pixel (its bits
// read as a little-endian number).  Colour indices have none; alpha 0: no alpha.
struct Masks {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    std::uint32_t alpha = 0;
    bool operator==(const Masks&) const = default;
};

// The masks stand at file offsets 54, 58 and 62, whether they follow a 40-byte
// information header or lie inside a longer one; an alpha mask at 66, after a 40-byte
// header only with BI_ALPHABITFIELDS, inside a header of 56 bytes or more.
namespace offset {
inline constexpr std::size_t red_mask = 40;
inline constexpr std::size_t green_mask = 44;
inline constexpr std::size_t blue_mask = 48;
inline constexpr std::size_t alpha_mask = 52;
}  // namespace offset

// Bytes of the masks after a 40-byte information header: three, or four with alpha.
constexpr std::size_t masks_after_header(std::uint32_t biCompression)
{
    return biCompression == compression::BI_BITFIELDS ? 12 : biCompression == compression::BI_ALPHABITFIELDS ? 16 : 0;
}

inline constexpr std::uint32_t short_header = 40;       // BITMAPINFOHEADER
inline constexpr std::uint32_t header_with_alpha = 56;  // the shortest that holds an alpha mask

// Without bit fields: 5-5-5 at 16 bits, a byte each (blue lowest) at 24 and 32, the
// fourth byte of 32 bits alpha.
constexpr Masks default_masks(unsigned bit_count)
{
    return bit_count == 16   ? Masks{0x7C00, 0x03E0, 0x001F}
           : bit_count == 32 ? Masks{0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000}
                             : Masks{0xFF0000, 0x00FF00, 0x0000FF};
}

// One run of contiguous bits.
constexpr bool is_one_run(std::uint32_t mask)
{
    const std::uint32_t low = mask & (~mask + 1);  // the lowest bit set
    return mask != 0 && ((mask + low) & mask) == 0;
}

// Masks that can be read: each colour mask non-zero and one run of contiguous bits,
// no two sharing a bit, all inside a pixel of `bit_count` bits; an alpha mask, when
// there is one, the same.
constexpr bool masks_hold(const Masks& m, unsigned bit_count)
{
    const std::uint64_t pixel = (std::uint64_t{1} << bit_count) - 1;
    const std::uint32_t colour = m.red | m.green | m.blue;
    return is_one_run(m.red) && is_one_run(m.green) && is_one_run(m.blue) && (m.red & m.green) == 0 &&
           (m.red & m.blue) == 0 && (m.green & m.blue) == 0 && (colour & ~pixel) == 0 &&
           (m.alpha == 0 || (is_one_run(m.alpha) && (m.alpha & colour) == 0 && (m.alpha & ~pixel) == 0));
}

// The channel masks of a true-colour picture whose header area is in `buffer`, every
// byte past its end zero (so a mask past the header area reads as zero); nothing
// when the picture's colour bit fields do not hold.  Stored masks count with bit
// fields only: without, the defaults hold whatever a long header stores.  An alpha
// mask that is not one run inside the pixel, or overlaps a colour mask, is no alpha.
constexpr std::optional<Masks> channel_masks(const RowBuffer& buffer, unsigned bit_count, std::uint32_t biCompression)
{
    assert(bit_count == 16 || bit_count == 24 || bit_count == 32);
    if (biCompression == compression::BI_RGB) {
        return default_masks(bit_count);
    }
    Masks stored{le32<offset::red_mask>(buffer), le32<offset::green_mask>(buffer), le32<offset::blue_mask>(buffer)};
    const std::uint32_t info = le32<offset::biSize>(buffer);
    if ((info == short_header && biCompression == compression::BI_ALPHABITFIELDS) || info >= header_with_alpha) {
        stored.alpha = le32<offset::alpha_mask>(buffer);
    }
    if (!masks_hold({stored.red, stored.green, stored.blue}, bit_count)) {
        return std::nullopt;
    }
    if (!masks_hold(stored, bit_count)) {
        stored.alpha = 0;
    }
    return stored;
}

// Where the colour table starts in the header area of `header_area` bytes: after the
// information header, and after the masks that a 40-byte one with bit fields is
// followed by only where the pixels begin late enough for the masks and the whole
// table (biClrUsed entries, or all that the bit count holds).  Writers differ in
// whether they put masks before the table of an indexed picture.
constexpr std::size_t colour_table_at(const RowBuffer& buffer, std::size_t header_area)
{
    const std::uint32_t info = le32<offset::biSize>(buffer);
    const std::size_t masks = info == short_header ? masks_after_header(le32<offset::biCompression>(buffer)) : 0;
    const unsigned bits = le16<offset::biBitCount>(buffer);
    const std::uint32_t used = le32<offset::biClrUsed>(buffer);
    const std::size_t all = bits <= 8 ? std::size_t{1} << bits : 0;
    const std::size_t entries = used > 0 && used < all ? used : all;
    return masks > 0 && header_area >= info + masks + 4 * entries ? info + masks : info;
}

// A negative biHeight stores the rows top row first.  The rows of a picture: the
// height's size either way; -2^31, whose size no 32-bit field holds, has none.
constexpr bool is_top_down(std::int32_t biHeight)
{
    return biHeight < 0;
}

constexpr std::int32_t row_count(std::int32_t biHeight)
{
    if (biHeight == INT32_MIN) {
        return 0;
    }
    return biHeight < 0 ? -biHeight : biHeight;
}

// What the headers say, read once from the row buffer that read_headers filled:
// every reader and the page take the picture's fields from here.
struct Header {
    std::uint32_t info_size = 0;     // biSize
    std::int32_t width = 0;          // biWidth
    std::int32_t stored_height = 0;  // biHeight as stored: negative when top row first
    std::int32_t rows = 0;           // row_count(biHeight)
    bool top_down = false;
    std::uint16_t bit_count = 0;
    std::uint32_t compression = 0;   // biCompression
    std::optional<Coding> coding;    // nothing for a depth or coding not supported
    Masks stored_masks;              // the colour masks at file offsets 54, 58, 62, for telling
    std::optional<Masks> masks;      // channel_masks of true colour; none for colour indices
    std::size_t colour_table = 0;    // where the colour table starts in the header area
    std::size_t colour_entries = 0;  // its whole entries there (past the buffer none is kept)
    std::uint32_t pixels_at = 0;     // bfOffBits: where the pixel data starts
};

// The fields of the headers in `buffer`, whose header area ends where the pixels
// begin, at file offset `off_bits` (at least file_header_size).
constexpr Header header_of(const RowBuffer& buffer, std::uint32_t off_bits)
{
    assert(off_bits >= file_header_size);
    Header h;
    h.info_size = le32<offset::biSize>(buffer);
    h.width = le32_signed<offset::biWidth>(buffer);
    h.stored_height = le32_signed<offset::biHeight>(buffer);
    h.rows = row_count(h.stored_height);
    h.top_down = is_top_down(h.stored_height);
    h.bit_count = le16<offset::biBitCount>(buffer);
    h.compression = le32<offset::biCompression>(buffer);
    h.stored_masks = {le32<offset::red_mask>(buffer), le32<offset::green_mask>(buffer),
                      le32<offset::blue_mask>(buffer)};
    if (is_supported_depth(h.bit_count)) {
        h.coding = pixel_coding(h.bit_count, h.compression);
        if (!is_palette_depth(h.bit_count)) {
            h.masks = channel_masks(buffer, h.bit_count, h.compression);
        }
    }
    const std::size_t header_area = off_bits - file_header_size;
    h.colour_table = colour_table_at(buffer, header_area);
    const std::size_t end = std::min(header_area, buffer.size());
    h.colour_entries = end > h.colour_table ? (end - h.colour_table) / 4 : 0;
    h.pixels_at = off_bits;
    return h;
}

// The information-header sizes BMP writers use: the core header, the short OS/2 one,
// the plain one, the two with masks, OS/2's long one, and versions 4 and 5.
inline constexpr std::array<std::uint32_t, 8> header_sizes{core_header_size, 16, 40, 52, 56, 64, 108, 124};

// Whether a file of `size` bytes whose first bytes are `first` starts as a BMP any
// writer makes: "BM", an information header of a known size, and pixels that begin
// after it and within the file.
constexpr bool looks_like_bmp(std::span<const unsigned char> first, std::uintmax_t size)
{
    constexpr std::size_t least = file_header_size + 4;  // the file header and the information header's size
    if (size < least || first.size() < least || first[0] != 'B' || first[1] != 'M') {
        return false;
    }
    const auto le32_at = [&](std::size_t at) {
        return static_cast<std::uint32_t>(first[at]) | static_cast<std::uint32_t>(first[at + 1]) << 8 |
               static_cast<std::uint32_t>(first[at + 2]) << 16 | static_cast<std::uint32_t>(first[at + 3]) << 24;
    };
    const std::uint32_t off_bits = le32_at(offset::bfOffBits);
    const std::uint32_t header = le32_at(file_header_size + offset::biSize);
    const bool known = std::find(header_sizes.begin(), header_sizes.end(), header) != header_sizes.end();
    return known && off_bits >= file_header_size + header && off_bits <= size;
}

enum class HeaderResult { ok, file_header_short, not_bmp, header_area_short };

// What a reader tells of headers that came short.
struct HeaderFacts {
    std::uintmax_t read = 0;     // bytes read
    std::uint32_t off_bits = 0;  // bfOffBits, once the file header is read
};

// Reads the file header, tests "BM", then reads the header area (file offset 14
// up to bfOffBits) into the buffer from its first byte, so the input ends up
// standing at the first pixel row without a seek.  Of a header area longer than
// the buffer, the first 2048 bytes are kept and the rest is read and dropped.
// A bfOffBits below 14 cannot point past the file header, and one past the end
// of a regular file would only be found after reading the whole file (up to
// 4 GiB of a sparse one): both count as short at once.  `file_size` is the
// input's length when it is a regular file; a pipe, which has none, is read through.
// `facts`, when given, receives the bytes read and bfOffBits.
inline HeaderResult read_headers(std::FILE* input, RowBuffer& buffer, std::optional<std::uintmax_t> file_size,
                                 HeaderFacts* facts = nullptr)
{
    HeaderFacts ignored;
    HeaderFacts& told = facts != nullptr ? *facts : ignored;
    told = {};
    // Reads `bytes` bytes to `to`, counting what arrives; false when fewer come.
    const auto read_into = [&](unsigned char* to, std::size_t bytes) {
        const std::size_t got = std::fread(to, 1, bytes, input);
        told.read += got;
        return got == bytes;
    };
    if (!read_into(buffer.data(), file_header_size)) {
        return HeaderResult::file_header_short;
    }
    if (buffer[0] != 'B' || buffer[1] != 'M') {
        return HeaderResult::not_bmp;
    }
    const std::uint32_t off_bits = le32<offset::bfOffBits>(buffer);
    told.off_bits = off_bits;
    if (off_bits < file_header_size) {
        return HeaderResult::header_area_short;
    }
    if (file_size && off_bits > *file_size) {
        return HeaderResult::header_area_short;
    }
    std::size_t left = off_bits - file_header_size;
    const std::size_t kept = std::min(left, buffer.size());
    if (!read_into(buffer.data(), kept)) {
        return HeaderResult::header_area_short;
    }
    left -= kept;
    std::array<unsigned char, 1024> dropped;
    while (left > 0) {
        const std::size_t part = std::min(left, dropped.size());
        if (!read_into(dropped.data(), part)) {
            return HeaderResult::header_area_short;
        }
        left -= part;
    }
    return HeaderResult::ok;
}

// Reads one pixel row of `bytes` bytes, which the reader's size tests keep
// within the buffer, in one call.
inline bool read_row(std::FILE* input, std::span<unsigned char> buffer, std::size_t bytes)
{
    assert(bytes <= buffer.size());
    return std::fread(buffer.data(), 1, bytes, input) == bytes;
}

}  // namespace bmp
