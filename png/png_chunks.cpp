// The walk over a PNG's chunks that comes before any decoding: the structure, the
// checksums, and what IHDR, PLTE and tRNS hold.
#include "png/png_chunks.hpp"
#include "png/crc32.hpp"
#include "png/png.hpp"

namespace png {

namespace {

// Packs the four letters high byte first, as be32 reads them from the file, so a type is compared
// as one number: "IEND" is 0x49454E44. The fifth char of the array is the closing null.
constexpr std::uint32_t chunk_type(const char (&name)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
}

// The bit depths each colour type may have.
bool depth_holds(int colour, int depth)
{
    // The default also refuses colour types that do not exist, such as 1 or 5, so read_ihdr needs
    // no test of its own for them.
    switch (colour) {
    case colour_type::grey: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case colour_type::palette: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case colour_type::rgb:
    case colour_type::grey_alpha:
    case colour_type::rgba: return depth == 8 || depth == 16;
    default: return false;
    }
}

// Needs 13 readable bytes at data; both callers check the chunk's length first. The fields are
// stored before they are tested, so after bad_header the header still holds the refused values.
Fault read_ihdr(const unsigned char* data, Header& header)
{
    header.width = be32(data);
    header.height = be32(data + 4);
    header.bit_depth = data[8];
    header.colour_type = data[9];
    header.interlaced = data[12] == 1;
    constexpr std::uint32_t largest = 0x7FFFFFFFU;
    if (header.width == 0 || header.height == 0 || header.width > largest || header.height > largest ||
        !depth_holds(header.colour_type, header.bit_depth) || data[10] != 0 || data[11] != 0 || data[12] > 1) {
        return Fault::bad_header;
    }
    return Fault::none;
}

}  // namespace

// Clears both results, then goes chunk by chunk until IEND or the first fault; what was found
// before a fault stays in them. Bytes after IEND are not looked at.
Fault walk_chunks(std::span<const unsigned char> file, Header& header, ChunkPlaces& places)
{
    header = {};
    places = {};
    if (!has_signature(file)) {
        return Fault::not_png;
    }
    // From here on at never passes the file's end, so file.size() - at cannot wrap below zero.
    std::size_t at = signature.size();
    bool first = true;
    bool image_data = false;
    while (true) {
        // Length, type, data, CRC.
        if (file.size() - at < 12) {
            return Fault::truncated;
        }
        const std::uint32_t length = be32(file.data() + at);
        if (length > 0x7FFFFFFFU) {
            return Fault::bad_chunk_length;
        }
        // The length is compared with what is left, not added to at, so a huge length cannot
        // overflow the sum.
        if (file.size() - at - 12 < length) {
            return Fault::truncated;
        }
        const std::uint32_t type = be32(file.data() + at + 4);
        const std::span<const unsigned char> typed = file.subspan(at + 4, 4 + std::size_t{length});
        const unsigned char* const data = typed.data() + 4;
        // The CRC covers type and data but not the length. Testing it before the type means a
        // damaged chunk is reported as bad_checksum, not as whatever its altered bytes resemble.
        if (crc_end(crc_update(crc_start, typed)) != be32(data + length)) {
            return Fault::bad_checksum;
        }
        if (first) {
            if (type != chunk_type("IHDR") || length != 13) {
                return Fault::no_header;
            }
            if (const Fault fault = read_ihdr(data, header); fault != Fault::none) {
                return fault;
            }
            first = false;
        } else if (type == chunk_type("IHDR")) {
            return Fault::no_header;
        } else if (type == chunk_type("PLTE")) {
            if (length == 0 || length % 3 != 0 || length > 3 * 256) {
                return Fault::bad_palette;
            }
            // A palette in a picture of true colour or grey is only a suggestion: not read.
            if (header.colour_type == colour_type::palette) {
                // A count above zero also serves as the sign that PLTE has come: the tRNS and IDAT
                // branches refuse a picture of colour indices while it is 0.
                header.palette_entries = static_cast<int>(length / 3);
                places.palette = at + 8;
            }
        } else if (type == chunk_type("tRNS")) {
            // A palette takes one alpha byte an entry and may have fewer than its entries; grey
            // names one 16-bit sample as transparent, true colour three.
            const bool fits = [&] {
                switch (header.colour_type) {
                case colour_type::palette:
                    return header.palette_entries != 0 && length <= static_cast<std::uint32_t>(header.palette_entries);
                case colour_type::grey: return length == 2;
                case colour_type::rgb: return length == 6;
                default: return true;  // with an alpha channel of its own it is not read
                }
            }();
            if (!fits || image_data) {
                return Fault::bad_transparency;
            }
            places.transparency_type = at + 4;
            places.transparency = at + 8;
            places.transparency_length = length;
        } else if (type == chunk_type("IDAT")) {
            if (header.colour_type == colour_type::palette && header.palette_entries == 0) {
                return Fault::bad_palette;
            }
            // Kept apart from the byte count because an IDAT may be empty and still counts as
            // image data here.
            image_data = true;
            places.image_data_bytes += length;
        } else if (type == chunk_type("IEND")) {
            return image_data ? Fault::none : Fault::no_image_data;
        } else if ((type & 0x20000000U) == 0) {
            // Bit 5 of the type's first letter clear: the chunk is critical.
            return Fault::unknown_critical;
        }
        // Unknown chunks that are not critical also end up here and are skipped. After IHDR, at
        // goes from 8 to 8 + 12 + 13 = 33.
        at += 12 + std::size_t{length};
    }
}

Fault read_size(std::span<const unsigned char> first, Header& header)
{
    header = {};
    if (!has_signature(first)) {
        return Fault::not_png;
    }
    // Length, type, 13 bytes of data, CRC.
    constexpr std::size_t ihdr_chunk = 4 + 4 + 13 + 4;
    const std::size_t at = signature.size();
    if (first.size() - at < ihdr_chunk) {
        return Fault::truncated;
    }
    const std::span<const unsigned char> typed = first.subspan(at + 4, 4 + 13);
    // The length must be known to be 13 before the checksum is tested, since the CRC is looked for
    // right after 13 bytes of data.
    if (be32(first.data() + at) != 13 || be32(typed.data()) != chunk_type("IHDR")) {
        return Fault::no_header;
    }
    if (crc_end(crc_update(crc_start, typed)) != be32(typed.data() + typed.size())) {
        return Fault::bad_checksum;
    }
    return read_ihdr(typed.data() + 4, header);
}

// Unlike read_size this needs the whole file: it also reports faults in later chunks and fills
// palette_entries, while the places found are dropped.
Fault read_header(std::span<const unsigned char> file, Header& header)
{
    ChunkPlaces places;
    return walk_chunks(file, header, places);
}

}  // namespace png
