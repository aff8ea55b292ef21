// Reading a PNG picture as it comes: the chunks walked in order, each one's CRC
// checked, the image data inflated as the rows are asked for, each row unfiltered
// only in the columns the program uses and converted only for the rows it uses.
// Rows come top row first as 8-bit red, green, blue and alpha: 16-bit samples
// rounded, round(v * 255 / 65535), as a BMP's channel masks are; a palette looked up
// with its tRNS alpha; grey and RGB tRNS made alpha 0.  An interlaced picture is
// gathered, pass by pass, in a block of the used corner.
//
// No printing, no system calls: the bytes come through a Source the caller gives,
// and the caller tells what went wrong.  Memory is bounded by a row (and the used
// corner of an interlaced picture), whatever the file holds.
//
//   Reader reader;  reader.begin(source, header);  reader.use_columns(512, 544);
//   skip_row() for each row above those used, next_row() for each used;  finish().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "png/png.hpp"
#include "png/png_pixels.hpp"

namespace png {

// Where the file's bytes come from: up to `size` bytes into `into`, the count read;
// 0 at the end of the file (or when reading fails, which the caller knows).
struct Source {
    std::size_t (*read)(void* context, unsigned char* into, std::size_t size) = nullptr;
    void* context = nullptr;
};

// A Source over bytes in memory.
struct MemoryFile {
    std::span<const unsigned char> bytes;
    std::size_t at = 0;
    Source source();
};

// For the line about a fault: the chunk it is in (its type, as the file has it) and,
// for a tRNS of a wrong length, the length the colour type needs ("at most" for a
// palette's).
struct FaultPlace {
    std::array<unsigned char, 4> chunk{};
    std::uint32_t length = 0;
    std::uint32_t expected_length = 0;
};

// The most pixels of an interlaced picture kept, the used corner: a sheet's
// 512 x 544 (a logo's 264 x 115 is less).
inline constexpr std::size_t max_corner_pixels = std::size_t{512} * 544;

class Reader {
public:
    // The signature, IHDR and the chunks up to the first IDAT: the header, with
    // PLTE's entries.  Nothing of the pixels is read yet.
    Fault begin(Source source, Header& header);

    // The pixels the program uses: the left `columns` of each row (at most the
    // width) of the bottom `rows` rows (at most the height).  Refuses a picture past
    // max_rows or max_width.  For an interlaced picture, reads every pass now.
    Fault use_columns(std::uint32_t columns, std::uint32_t rows);

    // The next row, top row first: `rgba` takes 4 bytes for each used column, and
    // `indices`, when not empty, a colour index a byte (a palette picture's).  For a
    // row above those used (skip_row) nothing is converted.
    Fault next_row(std::span<unsigned char> rgba, std::span<unsigned char> indices = {});
    Fault skip_row();

    // Reads on to IEND: the rows not read, the zlib stream's end and its Adler-32,
    // and every chunk left.  Fault::none when the whole file is sound.
    Fault finish();

    // PLTE's entries as red, green, blue and tRNS's alpha (255 past tRNS), zeros
    // past the palette.
    [[nodiscard]] std::span<const unsigned char, 4 * 256> palette() const { return palette_; }
    [[nodiscard]] const FaultPlace& place() const { return place_; }
    // The header as far as it is read.
    [[nodiscard]] const Header& header() const { return header_; }
    [[nodiscard]] std::uint64_t bytes_read() const { return bytes_read_; }
    // The compressed data inflated to more than the rows; the rest was not inflated.
    [[nodiscard]] bool extra_data() const { return extra_data_; }

private:
    // The input.
    bool fill(std::size_t n);
    Fault take(unsigned char* into, std::size_t n);
    // Chunks.
    Fault chunk_head();
    Fault chunk_data(std::size_t keep);
    Fault chunk_end();
    Fault other_chunk(bool after);
    Fault after_image_data();
    Fault image_data(std::span<const unsigned char>& piece);
    Fault compressed(unsigned char* into, std::size_t n);
    // Rows.
    Fault inflate_into(std::span<unsigned char> out);
    Fault row(bool convert, std::span<unsigned char> rgba, std::span<unsigned char> indices);
    Fault read_passes();
    Fault end_of_stream();
    Fault damaged(Fault f);
    Fault fault(Fault f);

    Source source_{};
    std::array<unsigned char, 65536> block_{};
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
    std::uint64_t bytes_read_ = 0;

    // The chunk being read.
    std::uint32_t type_ = 0;
    std::uint32_t left_ = 0;
    std::uint32_t crc_ = 0;
    std::array<unsigned char, 768> data_{};
    std::size_t kept_ = 0;

    Header header_{};
    std::array<unsigned char, 4 * 256> palette_{};  // red, green, blue, alpha
    bool have_palette_ = false;
    bool have_transparency_ = false;
    bool keyed_ = false;
    std::array<std::uint16_t, 3> key_{};  // grey or RGB tRNS, masked to the bit depth
    bool in_image_data_ = false;          // inside the run of IDAT chunks
    bool walked_ = false;                 // past it, up to IEND
    bool stream_ended_ = false;
    bool extra_data_ = false;
    Fault failed_ = Fault::none;  // the first fault: the reader goes no further
    FaultPlace place_{};
    pixels::Colours colours_{};

    std::span<const unsigned char> pending_;  // compressed bytes not yet inflated
    std::uint32_t adler_ = 1;

    std::uint32_t columns_ = 0;
    std::uint32_t first_used_ = 0;
    std::uint32_t next_row_ = 0;
    std::size_t pixel_bytes_ = 0;  // the filters' step: bytes a pixel, at least 1
    std::size_t row_bytes_ = 0;    // a whole row after its filter byte
    std::size_t used_bytes_ = 0;   // those of the used columns
    std::array<unsigned char, 1 + 8 * max_width> current_{};
    std::array<unsigned char, 8 * max_width> above_{};
};

}  // namespace png
