// Reading a PNG picture: its size from the header chunk, then its pixels as rows of
// 8-bit red, green, blue and alpha, top row first.  Every colour type and bit depth
// is taken, interlaced or not, with the palette's and the single colour's
// transparency.  16-bit samples are rounded to 8 bits, round(v * 255 / 65535), as
// a BMP's channel masks are.
//
// The chunks are walked and their checksums tested before any pixel is decoded,
// and the size is tested against the limits below before any pixel memory is
// taken; the decoder allocates, within what that size needs.  No printing, no
// system calls: the program tells what went wrong.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace png {

inline constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Whether the file starts as a PNG does: the signature, whatever its name.
constexpr bool has_signature(std::span<const unsigned char> first)
{
    if (first.size() < signature.size()) {
        return false;
    }
    for (std::size_t i = 0; i < signature.size(); ++i) {
        if (first[i] != signature[i]) {
            return false;
        }
    }
    return true;
}

// The most a program ever decodes.  A taller picture is refused from its header
// alone; a wider one is left to the program's own width rules, which refuse it
// before anything is decoded.
inline constexpr std::uint32_t max_rows = 8192;
inline constexpr std::uint32_t max_width = 2048;

// IHDR's colour types.
namespace colour_type {
inline constexpr int grey = 0;
inline constexpr int rgb = 2;
inline constexpr int palette = 3;
inline constexpr int grey_alpha = 4;
inline constexpr int rgba = 6;
}  // namespace colour_type

// What the header chunk says.
struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bit_depth = 0;
    int colour_type = 0;
    bool interlaced = false;
    int palette_entries = 0;  // PLTE's entries (colour type 3)
};

// Why a file cannot be read, in the order the tests meet them.
enum class Fault {
    none,
    not_png,             // no PNG signature
    truncated,           // the file ends inside a chunk, or before IEND
    bad_chunk_length,    // a chunk length past 2^31 - 1
    bad_checksum,        // a chunk's CRC does not match its bytes
    no_header,           // the first chunk is not a 13-byte IHDR
    bad_header,          // a zero size, or a field IHDR may not hold
    unknown_critical,    // a chunk the file says must be understood, which is not known
    bad_palette,         // PLTE missing for colour type 3, or of a wrong length
    bad_transparency,    // tRNS of a wrong length or after the image data
    no_image_data,       // no IDAT before IEND
    too_large,           // past max_rows or max_width
    bad_image_data,      // the compressed rows do not decode to the picture's rows
    index_past_palette,  // a pixel's colour index past PLTE's entries
    out_of_memory,
};

// Reads only the signature and the first chunk, IHDR, of the file's first bytes: its
// size and depth, for telling what a file is before reading it whole.
Fault read_size(std::span<const unsigned char> first, Header& header);

// Walks every chunk of `file` up to IEND, testing the structure and the checksums,
// and reads IHDR and PLTE into `header`.  Fault::none when the file may be decoded.
Fault read_header(std::span<const unsigned char> file, Header& header);

// A decoded picture: width * height pixels of 4 bytes (red, green, blue, alpha),
// rows top row first, in memory the decoder took; release_picture gives it back.
struct Picture {
    Header header;
    unsigned char* rgba = nullptr;
};

// Decodes a file that read_header passed, refusing, before any pixel memory is
// taken, a picture past max_rows or max_width.  Fault::none with `picture` filled,
// or the fault with nothing held.
Fault decode(std::span<const unsigned char> file, Picture& picture);

void release_picture(Picture& picture);

}  // namespace png
