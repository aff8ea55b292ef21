// The walk over a PNG's chunks as they come and the rows inflated from its IDAT
// chunks; the filters and colours are png_pixels.cpp's, the inflating inflate_*.cpp's.
//
// What the file may hold is what libpng takes: IHDR first, at most one PLTE, before
// the image data; tRNS before it too, the first one holding; the IDAT chunks one run
// (a chunk of no data anywhere is nothing); chunk types of four ASCII letters, an
// unknown one skipped only when its first letter is lower case.
#include "png/png_read.hpp"

#include <algorithm>
#include <cstring>

#include "png/crc32.hpp"
#include "png/inflate.hpp"
#include "png/png_pixels.hpp"

namespace png {

namespace {

// Packs the letters with the first one highest, as be32() reads them from a file, so a type
// compares as one integer: "IHDR" is 0x49484452. The casts to unsigned char keep a signed char
// from spreading its sign bit.
constexpr std::uint32_t chunk_type(const char (&name)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
}
constexpr std::uint32_t ihdr = chunk_type("IHDR");
constexpr std::uint32_t plte = chunk_type("PLTE");
constexpr std::uint32_t trns = chunk_type("tRNS");
constexpr std::uint32_t idat = chunk_type("IDAT");
constexpr std::uint32_t iend = chunk_type("IEND");

// Looks at the four bytes from last to first; one that is not an ASCII letter is enough to refuse
// the type.
bool four_letters(std::uint32_t type)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const unsigned c = type >> shift & 0xFF;
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
            return false;
        }
    }
    return true;
}

// Bit 5 of the type's first letter clear (upper case): the chunk is critical.
bool critical(std::uint32_t type)
{
    // 0x20000000 is 0x20 in the top byte: 't' (0x74) has it, so tRNS may be skipped, while 'I'
    // (0x49) does not.
    return (type & 0x20000000U) == 0;
}

// The bit depths each colour type may have.
bool depth_holds(int colour, int depth)
{
    switch (colour) {
    case colour_type::grey: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case colour_type::palette: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case colour_type::rgb:
    case colour_type::grey_alpha:
    case colour_type::rgba: return depth == 8 || depth == 16;
    default: return false;
    }
}

// Needs 13 bytes at `data`. The fields are filled in before they are checked, so after bad_header
// they hold the refused values. The palette's entry count is not touched, as it comes from PLTE.
Fault read_ihdr(const unsigned char* data, Header& header)
{
    header.width = be32(data);
    header.height = be32(data + 4);
    header.bit_depth = data[8];
    header.colour_type = data[9];
    header.interlaced = data[12] == 1;
    constexpr std::uint32_t largest = 0x7FFFFFFFU;
    // Bytes 10 and 11, the compression and filter methods, have 0 as their one defined value; byte
    // 12 is 0 for no interlacing or 1 for Adam7.
    if (header.width == 0 || header.height == 0 || header.width > largest || header.height > largest ||
        !depth_holds(header.colour_type, header.bit_depth) || data[10] != 0 || data[11] != 0 || data[12] > 1) {
        return Fault::bad_header;
    }
    return Fault::none;
}

std::size_t channels(int colour)
{
    switch (colour) {
    case colour_type::rgb: return 3;
    case colour_type::grey_alpha: return 2;
    case colour_type::rgba: return 4;
    default: return 1;
    }
}

// Adam7's passes: the first column and row of each, and the steps between them.
struct Pass {
    std::uint32_t x0, y0, dx, dy;
};
constexpr std::array<Pass, 7> passes{
    {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};

// A pass's pixels across `size` pixels, from `first` a `step` apart.
std::uint32_t pass_count(std::uint32_t size, std::uint32_t first, std::uint32_t step)
{
    // The test keeps the unsigned subtraction from wrapping and gives 0 for a pass that starts
    // past the edge. For width 10, first 4 and step 8 it is (6 + 7) / 8 = 1 pixel, at column 4.
    return size > first ? (size - first + step - 1) / step : 0;
}

// The used corner of an interlaced picture, filled pass by pass.
std::array<unsigned char, 4 * max_corner_pixels> corner_rgba;
// Like corner_rgba, packed in rows of columns_ pixels. These buffers belong to the file, not to a
// Reader, so two interlaced pictures cannot be read side by side.
std::array<unsigned char, max_corner_pixels> corner_indices;
// One row of a pass, its pixels next to each other, before they are spread out to their places in
// the corner. The max_width check in use_columns() keeps it long enough.
std::array<unsigned char, 4 * max_width> pass_rgba;
std::array<unsigned char, max_width> pass_indices;

// The palette is pointed at, not copied, so the array must outlive the result.
pixels::Colours colours_of(const Header& h, const unsigned char* palette, bool keyed,
                           const std::array<std::uint16_t, 3>& key)
{
    pixels::Colours c;
    c.colour_type = h.colour_type;
    c.bit_depth = h.bit_depth;
    c.palette = palette;
    c.palette_entries = static_cast<unsigned>(h.palette_entries);
    c.keyed = keyed;
    c.key = key;
    return c;
}

}  // namespace

// The Source carries a pointer to this MemoryFile, which must stay in place while it is read.
// Reading goes on from `at`, and a return of 0 is what fill() takes as the end of the file.
Source MemoryFile::source()
{
    const auto read = [](void* context, unsigned char* into, std::size_t size) {
        MemoryFile& file = *static_cast<MemoryFile*>(context);
        const std::size_t n = std::min(size, file.bytes.size() - file.at);
        // An empty span may have a null data(), which memcpy must not be given even for no bytes.
        if (n > 0) {
            std::memcpy(into, file.bytes.data() + file.at, n);
        }
        file.at += n;
        return n;
    };
    return {read, this};
}

// Records the first fault, which later calls on the Reader return again, and hands back the
// present one. Running out of bytes because fill() stopped at the size limit is renamed, so that a
// long file is not called a truncated one.
Fault Reader::fault(Fault f)
{
    if (f == Fault::truncated && bytes_read_ > max_file_size) {
        f = Fault::file_too_long;
    }
    if (failed_ == Fault::none) {
        failed_ = f;
    }
    return f;
}

// Makes at least `n` unread bytes stand together at at_, or returns false when the source ends
// first. It may move the block's contents, so a piece handed out by image_data() is good only
// until the next fill; that is why new data is asked for only once pending_ is empty.
bool Reader::fill(std::size_t n)
{
    if (end_ - at_ >= n) {
        return true;
    }
    // The unread bytes go to the front to free the largest space behind them. The ranges can
    // overlap, hence memmove.
    std::memmove(block_.data(), block_.data() + at_, end_ - at_);
    end_ -= at_;
    at_ = 0;
    while (end_ < n && !ended_) {
        // A source may give less than asked for, so reading repeats until `n` is reached or a read
        // gives nothing.
        const std::size_t got = source_.read(source_.context, block_.data() + end_, block_.size() - end_);
        bytes_read_ += got;
        end_ += got;
        // A file past the largest is not read on.
        ended_ = got == 0 || bytes_read_ > max_file_size;
    }
    return end_ >= n;
}

// Reads a chunk's first 8 bytes and starts its CRC, which covers the type and the data but not the
// length. The chunk's name and length go into place_ before the length is checked, so they are
// there for a refused chunk too.
Fault Reader::chunk_head()
{
    // Length, type; the data and the CRC follow.
    if (!fill(8)) {
        return Fault::truncated;
    }
    const std::uint32_t length = be32(block_.data() + at_);
    type_ = be32(block_.data() + at_ + 4);
    std::memcpy(place_.chunk.data(), block_.data() + at_ + 4, 4);
    place_.length = length;
    crc_ = crc_update(crc_start, {block_.data() + at_ + 4, 4});
    at_ += 8;
    if (length > 0x7FFFFFFFU) {
        return Fault::bad_chunk_length;
    }
    left_ = length;
    return Fault::none;
}

// Runs through the rest of the chunk, whatever its length, and checks its CRC, storing only the
// first `keep` bytes, which must fit data_. With keep 768 and pieces of 600 and 400 bytes, it
// stores 600 and then 168; the other 232 go into the CRC alone.
Fault Reader::chunk_data(std::size_t keep)
{
    kept_ = 0;
    while (left_ > 0) {
        if (!fill(1)) {
            return Fault::truncated;
        }
        const std::size_t n = std::min<std::size_t>(left_, end_ - at_);
        const std::span<const unsigned char> piece(block_.data() + at_, n);
        crc_ = crc_update(crc_, piece);
        const std::size_t k = std::min(n, keep - kept_);
        if (k > 0) {
            std::memcpy(data_.data() + kept_, piece.data(), k);
            kept_ += k;
        }
        at_ += n;
        left_ -= static_cast<std::uint32_t>(n);
    }
    return chunk_end();
}

// Expects all the chunk's data to have been passed to the CRC. The four stored bytes are consumed
// even when they do not match.
Fault Reader::chunk_end()
{
    if (!fill(4)) {
        return Fault::truncated;
    }
    const bool matches = crc_end(crc_) == be32(block_.data() + at_);
    at_ += 4;
    return matches ? Fault::none : Fault::bad_checksum;
}

// A chunk other than IDAT, its head read: its data read and checked, then taken.
// `after` once the image data is past.
Fault Reader::other_chunk(bool after)
{
    // The CRC comes before any judgement of the contents, so a damaged chunk is reported as
    // damaged and not by what its bytes happen to say.
    if (const Fault f = chunk_data(data_.size()); f != Fault::none) {
        return f;
    }
    const std::uint32_t length = place_.length;
    // begin() has already taken the one IHDR, so this is a second.
    if (type_ == ihdr) {
        return Fault::no_header;
    }
    if (type_ == plte) {
        // begin() lets no indexed picture reach its image data without a palette, so a PLTE after
        // that data is a repeated one as well; it gets a fault of its own.
        if (have_palette_) {
            return after && header_.colour_type == colour_type::palette ? Fault::palette_after_data
                                                                        : Fault::palette_twice;
        }
        if (length == 0 || length % 3 != 0 || length > 3 * 256) {
            return Fault::bad_palette;
        }
        // Set even when the entries are not read, so that a second PLTE is still noticed.
        have_palette_ = true;
        // A palette in a picture of true colour or grey is only a suggestion: not read.
        if (header_.colour_type == colour_type::palette) {
            // Entries start opaque; a tRNS chunk, which has to come later, may lower their alpha.
            // A length of 6 gives 2 entries.
            header_.palette_entries = static_cast<int>(length / 3);
            for (std::size_t i = 0; i < length / 3; ++i) {
                std::memcpy(&palette_[4 * i], &data_[3 * i], 3);
                palette_[4 * i + 3] = 0xFF;
            }
        }
        return Fault::none;
    }
    if (type_ == trns) {
        if (after) {
            return Fault::bad_transparency;
        }
        if (have_transparency_) {
            return Fault::none;  // a second one: the first holds
        }
        const int colour = header_.colour_type;
        // Key samples are stored in 16 bits whatever the depth, and only the low bits count: at
        // depth 4 the mask is 15, and 0x1203 becomes 3.
        const std::uint32_t mask = header_.bit_depth == 16 ? 0xFFFF : (1U << header_.bit_depth) - 1;
        if (colour == colour_type::palette) {
            if (!have_palette_) {
                return Fault::bad_transparency;
            }
            // An upper limit here, since entries past a short tRNS stay opaque; for grey and RGB
            // below the length must match exactly.
            place_.expected_length = static_cast<std::uint32_t>(header_.palette_entries);
            if (length > place_.expected_length) {
                return Fault::transparency_length;
            }
            for (std::size_t i = 0; i < length; ++i) {
                palette_[4 * i + 3] = data_[i];
            }
        } else if (colour == colour_type::grey || colour == colour_type::rgb) {
            place_.expected_length = colour == colour_type::grey ? 2 : 6;
            if (length != place_.expected_length) {
                return Fault::transparency_length;
            }
            for (std::size_t i = 0; i < length / 2; ++i) {
                key_[i] = static_cast<std::uint16_t>((unsigned{data_[2 * i]} << 8 | data_[2 * i + 1]) & mask);
            }
            keyed_ = true;
        }
        // Beside an alpha channel of its own it means nothing: not read.
        have_transparency_ = true;
        return Fault::none;
    }
    // IEND is good only once the image data is past; after_image_data() then ends the walk.
    if (type_ == iend) {
        return after ? Fault::none : Fault::no_image_data;
    }
    if (!four_letters(type_)) {
        return Fault::bad_chunk_type;
    }
    return critical(type_) ? Fault::unknown_critical : Fault::none;
}

// Starts a new picture: all state left by an earlier one is cleared, the inflater's included, and
// the chunks are read up to the first IDAT. That chunk's head is consumed but not its data, which
// image_data() takes up from there. `header` stays empty until then, because the palette's entry
// count is known only after PLTE.
Fault Reader::begin(Source source, Header& header)
{
    inflate::end();
    source_ = source;
    at_ = end_ = 0;
    ended_ = false;
    bytes_read_ = 0;
    type_ = left_ = crc_ = 0;
    header_ = {};
    palette_.fill(0);
    have_palette_ = have_transparency_ = keyed_ = false;
    key_ = {};
    in_image_data_ = walked_ = stream_ended_ = extra_data_ = false;
    failed_ = Fault::none;
    place_ = {};
    pending_ = {};
    // An Adler-32 sum starts at 1, not 0.
    adler_ = 1;
    columns_ = first_used_ = next_row_ = 0;
    header = {};

    // A file shorter than the signature is reported as no PNG, not as truncated.
    if (!fill(signature.size()) || !has_signature({block_.data(), signature.size()})) {
        return fault(Fault::not_png);
    }
    at_ = signature.size();
    if (const Fault f = chunk_head(); f != Fault::none) {
        return fault(f);
    }
    // Noted before the data is read, because chunk_data() counts left_ down to 0. The verdict
    // waits until the CRC has been checked.
    const bool is_header = type_ == ihdr && left_ == 13;
    if (const Fault f = chunk_data(data_.size()); f != Fault::none) {
        return fault(f);
    }
    if (!is_header) {
        return fault(Fault::no_header);
    }
    if (const Fault f = read_ihdr(data_.data(), header_); f != Fault::none) {
        return fault(f);
    }
    // Leaves only by a return: at the first IDAT, or at a fault, which an IEND met here also is.
    while (true) {
        if (const Fault f = chunk_head(); f != Fault::none) {
            return fault(f);
        }
        if (type_ == idat) {
            if (header_.colour_type == colour_type::palette && !have_palette_) {
                return fault(Fault::bad_palette);
            }
            in_image_data_ = true;
            header = header_;
            return Fault::none;
        }
        if (const Fault f = other_chunk(false); f != Fault::none) {
            return fault(f);
        }
    }
}

// The chunks after the run of IDAT chunks, the first one's head read, up to IEND.
Fault Reader::after_image_data()
{
    // Cleared first, as the other methods take it to mean that more compressed data may come.
    in_image_data_ = false;
    while (true) {
        if (type_ == idat) {
            // One of no data is nothing, wherever it stands.
            const bool empty = left_ == 0;
            // Nothing is kept of the data, but its CRC is still checked before the chunk is
            // refused as standing apart.
            if (const Fault f = chunk_data(0); f != Fault::none) {
                return f;
            }
            if (!empty) {
                return Fault::image_data_apart;
            }
        } else {
            const bool end = type_ == iend;
            if (const Fault f = other_chunk(true); f != Fault::none) {
                return f;
            }
            if (end) {
                // The walk stops at IEND; bytes behind it are not looked at.
                walked_ = true;
                return Fault::none;
            }
        }
        if (const Fault f = chunk_head(); f != Fault::none) {
            return f;
        }
    }
}

// Gives the next stretch of compressed data, joining the IDAT chunks into one stream. A chunk's
// CRC is checked only by the call after its last piece, so data is handed out before it is
// verified. An empty piece with no fault means the run is over and the chunks up to IEND have been
// checked as well.
Fault Reader::image_data(std::span<const unsigned char>& piece)
{
    piece = {};
    while (in_image_data_) {
        if (left_ > 0) {
            if (!fill(1)) {
                return Fault::truncated;
            }
            const std::size_t n = std::min<std::size_t>(left_, end_ - at_);
            piece = {block_.data() + at_, n};
            crc_ = crc_update(crc_, piece);
            at_ += n;
            left_ -= static_cast<std::uint32_t>(n);
            return Fault::none;
        }
        if (const Fault f = chunk_end(); f != Fault::none) {
            return f;
        }
        if (const Fault f = chunk_head(); f != Fault::none) {
            return f;
        }
        if (type_ != idat) {
            return after_image_data();
        }
    }
    return Fault::none;
}

Fault Reader::damaged(Fault f)
{
    // Damaged bytes are first a damaged chunk, when its CRC says so.
    if (in_image_data_) {
        // The reads below may move the block that pending_ points into, and its bytes are not
        // wanted any more.
        pending_ = {};
        std::span<const unsigned char> piece;
        // Runs out the current chunk only: image_data() returns as soon as it has a piece, and the
        // loop stops at left_ 0, before another call could cross into the next chunk. Earlier
        // chunks have already passed their CRC.
        while (in_image_data_ && left_ > 0) {
            if (const Fault g = image_data(piece); g != Fault::none) {
                return fault(g);
            }
        }
        if (in_image_data_ && chunk_end() == Fault::bad_checksum) {
            return fault(Fault::bad_checksum);
        }
    }
    return fault(f);
}

// Copies `n` bytes of the stream as they stand, without inflating: zlib's header and trailer,
// either of which may be split between IDAT chunks. Faults are returned unrecorded, so callers
// pass them through fault().
Fault Reader::compressed(unsigned char* into, std::size_t n)
{
    while (n > 0) {
        if (pending_.empty()) {
            if (!in_image_data_) {
                return Fault::bad_image_data;
            }
            if (const Fault f = image_data(pending_); f != Fault::none) {
                return f;
            }
            // The piece may be empty because the run has just ended; going round again tests for
            // that.
            continue;
        }
        const std::size_t k = std::min(n, pending_.size());
        std::memcpy(into, pending_.data(), k);
        pending_ = pending_.subspan(k);
        into += k;
        n -= k;
    }
    return Fault::none;
}

// Fills the whole of `out` or fails. inflate::run() moves the front of both pending_ and `out`
// forward, so each round goes on where the last stopped, and the bytes between `start` and the new
// front are what it wrote.
Fault Reader::inflate_into(std::span<unsigned char> out)
{
    while (!out.empty()) {
        if (stream_ended_) {
            return damaged(Fault::bad_image_data);  // the stream ends before the rows
        }
        if (pending_.empty() && in_image_data_) {
            if (const Fault f = image_data(pending_); f != Fault::none) {
                return fault(f);
            }
        }
        // Taken after image_data(), which may have just found the end of the run.
        const bool last = !in_image_data_;
        unsigned char* const start = out.data();
        const std::size_t had = pending_.size();
        const inflate::Result r = inflate::run(pending_, out, last);
        adler_ = adler_update(adler_, {start, static_cast<std::size_t>(out.data() - start)});
        switch (r) {
        case inflate::Result::ok:
            if (out.data() == start && pending_.size() == had) {
                return fault(Fault::bad_image_data);  // no more data, and rows still to come
            }
            break;
        // Not a fault in itself: the stream may end on the very byte that fills `out`. What
        // remains in pending_ then belongs to the trailer.
        case inflate::Result::ended: stream_ended_ = true; break;
        case inflate::Result::damaged: return damaged(Fault::bad_image_data);
        case inflate::Result::out_of_memory: return fault(Fault::out_of_memory);
        }
    }
    return Fault::none;
}

// Comes after begin() and before the first row. Chooses the leftmost `columns` and the bottom
// `rows`, both cut to the picture's size: of 64 rows with 16 wanted, first_used_ is 48. Rows above
// that are still inflated. For an interlaced picture the whole decoding happens here, so faults in
// its pixels show up here too.
Fault Reader::use_columns(std::uint32_t columns, std::uint32_t rows)
{
    if (failed_ != Fault::none) {
        return failed_;
    }
    const Header& h = header_;
    if (h.height > max_rows || h.width > max_width) {
        return fault(Fault::too_large);
    }
    columns_ = std::min(columns, h.width);
    rows = std::min(rows, h.height);
    first_used_ = h.height - rows;
    next_row_ = 0;
    // For 4-bit indices, width 10 and 5 columns: a pixel counts as 1 byte for the filters, a full
    // row is 1 + 5 = 6 bytes with its filter byte, and 3 bytes of it are used.
    const std::size_t bits = channels(h.colour_type) * static_cast<std::size_t>(h.bit_depth);
    pixel_bytes_ = std::max<std::size_t>(1, bits / 8);
    row_bytes_ = 1 + (std::size_t{h.width} * bits + 7) / 8;
    used_bytes_ = (std::size_t{columns_} * bits + 7) / 8;
    colours_ = colours_of(h, palette_.data(), keyed_, key_);
    std::fill_n(above_.begin(), used_bytes_, 0);  // above the first row
    // Only interlaced pictures are gathered in the fixed corner buffers, so only they have this
    // limit.
    if (h.interlaced && std::size_t{columns_} * rows > max_corner_pixels) {
        return fault(Fault::too_large);
    }

    // The exact number of bytes the rows inflate to. Interlacing adds filter bytes: 8 by 8 pixels
    // of 8-bit grey take 72 bytes plain, but 64 + 15 = 79 in seven passes. A pass of no width has
    // no rows, and so no filter bytes either.
    std::size_t size = row_bytes_ * h.height;
    if (h.interlaced) {
        size = 0;
        for (const Pass& p : passes) {
            const std::uint32_t w = pass_count(h.width, p.x0, p.dx);
            const std::uint32_t n = pass_count(h.height, p.y0, p.dy);
            size += w == 0 ? 0 : (1 + (std::size_t{w} * bits + 7) / 8) * n;
        }
    }

    // zlib's header: deflate (CM 8) with a window of at most 32 KiB (CINFO 7), no
    // preset dictionary, the two bytes a multiple of 31.
    std::array<unsigned char, 2> zlib{};
    if (const Fault f = compressed(zlib.data(), zlib.size()); f != Fault::none) {
        return fault(f);
    }
    // The common pair 0x78 0x9C passes: the low four bits are 8, the high four 7, 0x789C is 31 *
    // 996, and bit 0x20 of the second byte is clear.
    if ((zlib[0] & 0x0F) != 8 || (zlib[0] >> 4) > 7 || (zlib[0] << 8 | zlib[1]) % 31 != 0 || (zlib[1] & 0x20) != 0) {
        return damaged(Fault::bad_zlib_header);
    }
    switch (inflate::begin(size)) {
    case inflate::Result::ok: break;
    case inflate::Result::out_of_memory: return fault(Fault::out_of_memory);
    default: return fault(Fault::bad_image_data);
    }
    // The second row of an interlaced picture is filled only by the last pass, so all passes are
    // read before any row is handed out.
    return h.interlaced ? read_passes() : Fault::none;
}

Fault Reader::read_passes()
{
    const Header& h = header_;
    const std::size_t bits = channels(h.colour_type) * static_cast<std::size_t>(h.bit_depth);
    for (const Pass& p : passes) {
        const std::uint32_t w = pass_count(h.width, p.x0, p.dx);
        const std::uint32_t n = pass_count(h.height, p.y0, p.dy);
        // An empty pass has no bytes in the stream; reading a filter byte for it would put every
        // later pass out of step.
        if (w == 0 || n == 0) {
            continue;
        }
        const std::size_t bytes = 1 + (std::size_t{w} * bits + 7) / 8;
        // How many of the pass's pixels fall within the used columns: for the second pass, which
        // starts at column 4, 5 columns give 1 and 4 columns give 0.
        const std::uint32_t used = std::min(w, pass_count(columns_, p.x0, p.dx));
        const std::size_t used_bytes = (std::size_t{used} * bits + 7) / 8;
        // Filters do not reach across passes: each one starts with zeros above it.
        std::fill_n(above_.begin(), used_bytes, 0);
        for (std::uint32_t j = 0; j < n; ++j) {
            if (const Fault f = inflate_into({current_.data(), bytes}); f != Fault::none) {
                return f;
            }
            // Done for unused rows as well, since a used row further down may be predicted from
            // them.
            if (!pixels::unfilter(current_[0], current_.data() + 1, above_.data(), used_bytes, pixel_bytes_)) {
                return damaged(Fault::bad_image_data);
            }
            std::copy_n(current_.begin() + 1, used_bytes, above_.begin());
            const std::uint32_t y = p.y0 + j * p.dy;
            if (y < first_used_ || used == 0) {
                continue;
            }
            if (!pixels::convert(colours_, current_.data() + 1, used, pass_rgba.data(), pass_indices.data())) {
                return fault(Fault::index_past_palette);
            }
            const std::size_t corner_row = std::size_t{y - first_used_} * columns_;
            for (std::uint32_t i = 0; i < used; ++i) {
                // Spreads the pass's pixels to their own columns: in the sixth pass (x0 1, dx 2)
                // pixel 3 lands in column 7.
                const std::size_t at = corner_row + p.x0 + std::size_t{i} * p.dx;
                std::memcpy(&corner_rgba[4 * at], &pass_rgba[4 * std::size_t{i}], 4);
                corner_indices[at] = pass_indices[i];
            }
        }
    }
    return Fault::none;
}

// Goes one row down the picture. Nothing is written to the spans for a row that is skipped, lies
// above first_used_ or is past the last, and none of these is a fault.
Fault Reader::row(bool convert, std::span<unsigned char> rgba, std::span<unsigned char> indices)
{
    if (failed_ != Fault::none) {
        return failed_;
    }
    if (next_row_ >= header_.height) {
        return Fault::none;
    }
    const std::uint32_t y = next_row_++;
    if (header_.interlaced) {
        if (convert && y >= first_used_) {
            const std::size_t at = std::size_t{y - first_used_} * columns_;
            // The row was decoded by read_passes(); as much of it is copied as each span can hold.
            std::copy_n(&corner_rgba[4 * at], std::min(rgba.size(), 4 * std::size_t{columns_}), rgba.begin());
            std::copy_n(&corner_indices[at], std::min(indices.size(), std::size_t{columns_}), indices.begin());
        }
        return Fault::none;
    }
    if (const Fault f = inflate_into({current_.data(), row_bytes_}); f != Fault::none) {
        return f;
    }
    // Rows that are not converted still have their filters undone, as the next row needs them in
    // above_.
    if (!pixels::unfilter(current_[0], current_.data() + 1, above_.data(), used_bytes_, pixel_bytes_)) {
        return damaged(Fault::bad_image_data);
    }
    std::copy_n(current_.begin() + 1, used_bytes_, above_.begin());
    if (convert && y >= first_used_) {
        // Cut to what `rgba` can hold. The indices are given whole or not at all: a span shorter
        // than `n` receives none. An index past the palette is noticed only among these `n`
        // pixels.
        const std::size_t n = std::min<std::size_t>(columns_, rgba.size() / 4);
        if (!pixels::convert(colours_, current_.data() + 1, n, rgba.data(),
                             indices.size() >= n && n > 0 ? indices.data() : nullptr)) {
            return fault(Fault::index_past_palette);
        }
    }
    return Fault::none;
}

Fault Reader::next_row(std::span<unsigned char> rgba, std::span<unsigned char> indices)
{
    return row(true, rgba, indices);
}

// Skipping saves the conversion to RGBA, not the inflating or the filters.
Fault Reader::skip_row()
{
    return row(false, {}, {});
}

// Called once all rows are inflated, to see that the stream stops there and that its checksum
// fits.
Fault Reader::end_of_stream()
{
    // One byte more than the rows: the stream's end, or data past the rows, where
    // inflating stops (a zlib bomb ends here, whatever it would inflate to).
    std::array<unsigned char, 1> more{};
    while (!stream_ended_) {
        if (pending_.empty() && in_image_data_) {
            if (const Fault f = image_data(pending_); f != Fault::none) {
                return fault(f);
            }
        }
        const bool last = !in_image_data_;
        std::span<unsigned char> out(more);
        const std::size_t had = pending_.size();
        const inflate::Result r = inflate::run(pending_, out, last);
        // The stream goes on past the rows. This is noted in extra_data_ and is not a fault, but
        // the trailer is then never reached and the Adler-32 not compared.
        if (out.empty()) {
            extra_data_ = true;
            return Fault::none;
        }
        switch (r) {
        case inflate::Result::ok:
            if (pending_.size() == had) {
                return fault(Fault::bad_image_data);  // the stream does not end
            }
            break;
        case inflate::Result::ended: stream_ended_ = true; break;
        case inflate::Result::damaged: return damaged(Fault::bad_image_data);
        case inflate::Result::out_of_memory: return fault(Fault::out_of_memory);
        }
    }
    std::array<unsigned char, 4> trailer{};
    if (const Fault f = compressed(trailer.data(), trailer.size()); f != Fault::none) {
        return fault(f);
    }
    // The trailer is the big-endian Adler-32 of the inflated bytes, which inflate_into() has been
    // summing in adler_.
    return be32(trailer.data()) == adler_ ? Fault::none : damaged(Fault::bad_adler);
}

// The last call for a picture: rows not asked for are passed over, then the stream's end and the
// remaining chunks are checked, so damage behind the last row wanted is still found. The inflater
// is ended on both ways out, and an earlier fault is returned again.
Fault Reader::finish()
{
    if (failed_ != Fault::none) {
        inflate::end();
        return failed_;
    }
    Fault f = Fault::none;
    while (f == Fault::none && next_row_ < header_.height) {
        f = skip_row();
    }
    if (f == Fault::none) {
        f = end_of_stream();
    }
    // What follows the stream in the IDAT chunks is not read as pixels.
    std::span<const unsigned char> piece;
    // Reading to the end of the run also checks the chunks up to IEND, since image_data() goes on
    // into after_image_data().
    while (f == Fault::none && in_image_data_) {
        f = image_data(piece);
    }
    inflate::end();
    // Faults from the loop above have not been recorded yet; for one that has, recording again
    // changes nothing, as the first is kept.
    return f == Fault::none ? Fault::none : fault(f);
}

// Reads the size from a file's first 33 bytes alone, the signature and the IHDR chunk, without a
// Reader. Longer input is fine; what follows is ignored, so the palette's entry count stays at its
// default.
Fault read_size(std::span<const unsigned char> first, Header& header)
{
    header = {};
    if (!has_signature(first)) {
        return Fault::not_png;
    }
    // Length, type, 13 bytes of data, CRC.
    constexpr std::size_t ihdr_chunk = 4 + 4 + 13 + 4;
    const std::size_t at = signature.size();
    // The subtraction relies on has_signature() having refused a span shorter than the signature.
    if (first.size() - at < ihdr_chunk) {
        return Fault::truncated;
    }
    // The type and the data together, just what the CRC covers; the stored CRC follows directly
    // behind.
    const std::span<const unsigned char> typed = first.subspan(at + 4, 4 + 13);
    if (be32(first.data() + at) != 13 || be32(typed.data()) != ihdr) {
        return Fault::no_header;
    }
    if (crc_end(crc_update(crc_start, typed)) != be32(typed.data() + typed.size())) {
        return Fault::bad_checksum;
    }
    return read_ihdr(typed.data() + 4, header);
}

}  // namespace png
