// Feeds any bytes to the PNG decoder, as they are and again with every chunk's CRC
// made to match, so that mutations reach the inflating and the row filters past the
// checksums.  AddressSanitizer catches any access outside the library's buffers or
// ours; a picture decoded is as large as its header says, within the limits, and
// every byte of it is read.
#include <cstdint>
#include <span>
#include <vector>

#include "png/crc32.hpp"
#include "png/png.hpp"

namespace {

void decode(std::span<const unsigned char> file)
{
    png::Header header;
    const png::Fault read = png::read_header(file, header);
    png::Picture picture;
    const png::Fault decoded = png::decode(file, picture);
    if (decoded != png::Fault::none) {
        // What the header walk refused, decoding refuses for the same reason.
        if (picture.rgba != nullptr || (read != png::Fault::none && read != decoded)) {
            __builtin_trap();
        }
        return;
    }
    if (read != png::Fault::none || picture.header.width != header.width || picture.header.height != header.height ||
        header.width > png::max_width || header.height > png::max_rows) {
        __builtin_trap();
    }
    unsigned sum = 0;
    const std::size_t bytes = 4 * std::size_t{header.width} * header.height;
    for (std::size_t i = 0; i < bytes; ++i) {
        sum += picture.rgba[i];
    }
    png::release_picture(picture);
    if (sum == 0xFFFFFFFFU) {
        __builtin_trap();  // never: keeps the reads
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    decode({data, size});
    std::vector<unsigned char> fixed(data, data + size);
    for (std::size_t at = 8; at + 12 <= fixed.size();) {
        const std::size_t length = png::be32(fixed.data() + at);
        if (length > fixed.size() - at - 12) {
            break;
        }
        const std::uint32_t crc = png::crc_end(png::crc_update(png::crc_start, {fixed.data() + at + 4, length + 4}));
        png::put_be32(fixed.data() + at + 8 + length, crc);
        at += 12 + length;
    }
    decode(fixed);
    return 0;
}
