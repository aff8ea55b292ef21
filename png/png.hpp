// What a PNG picture is to the programs: the signature, the header chunk's facts, the
// limits, and why a file cannot be read.  The reading itself is png::Reader
// (png/png_read.hpp).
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

// The largest PNG file read: room for the largest picture the programs read
// (2048 x 8192 pixels of 16-bit RGBA, 128 MiB), stored uncompressed, and for
// chunks beside it.
inline constexpr std::uint64_t max_file_size = std::uint64_t{256} << 20;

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
    int palette_entries = 0;  // PLTE's entries (colour type 3), once PLTE is read
};

// Why a file cannot be read.
enum class Fault {
    none,
    not_png,              // no PNG signature
    truncated,            // the file ends inside a chunk, or before IEND
    bad_chunk_length,     // a chunk length past 2^31 - 1
    bad_checksum,         // a chunk's CRC does not match its bytes
    no_header,            // the first chunk is not a 13-byte IHDR, or there are two
    bad_header,           // a zero size, or a field IHDR may not hold
    unknown_critical,     // a chunk the file says must be understood, which is not known
    bad_chunk_type,       // a chunk type that is not four ASCII letters
    bad_palette,          // PLTE missing for colour type 3, or of a wrong length
    palette_twice,        // a second PLTE
    palette_after_data,   // a picture of colour indices with a PLTE after its IDAT
    bad_transparency,     // tRNS after the image data, or before the palette
    transparency_length,  // tRNS of a wrong length for the colour type
    no_image_data,        // no IDAT before IEND
    image_data_apart,     // IDAT chunks with other chunks between them
    too_large,            // past max_rows or max_width
    bad_zlib_header,      // the compressed data's first two bytes are not a zlib header the format allows
    bad_image_data,       // the compressed rows do not decode to the picture's rows
    bad_adler,            // the zlib stream's Adler-32 does not match the rows
    index_past_palette,   // a pixel's colour index past PLTE's entries
    file_too_long,        // more than max_file_size bytes
    out_of_memory,
};

// Reads only the signature and the first chunk, IHDR, of the file's first bytes: its
// size and depth, for telling what a file is before reading it whole.
Fault read_size(std::span<const unsigned char> first, Header& header);

}  // namespace png
