// The decoding of a PNG's pixels, the only file that sees the library doing it
// (stb_image's PNG decoder): the library inflates and unfilters the rows, taking
// memory only within the bound that the picture's size allows, and this file turns
// what it gives into 8-bit RGBA.
//
// Colour indices are decoded as grey samples of the same depth (the library would
// read an index past the palette from memory it never set), then looked up here,
// where an index past the palette is found.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "png/png.hpp"
#include "png/png_chunks.hpp"

namespace {

// The largest block the library may take for one picture, set before each decoding;
// past it an allocation fails, as when memory runs out.  So compressed data that
// inflates to far more than the picture's rows (a zlib bomb) ends the decoding
// within about twice the rows' size instead of growing without bound.
std::size_t allocation_limit = 0;
bool limit_refused = false;

void* allocate(std::size_t size)
{
    if (size > allocation_limit) {
        limit_refused = true;
        return nullptr;
    }
    return std::malloc(size);
}

void* reallocate(void* block, std::size_t size)
{
    if (size > allocation_limit) {
        limit_refused = true;
        return nullptr;
    }
    return std::realloc(block, size);
}

}  // namespace

#define STBI_MALLOC(size) allocate(size)
#define STBI_REALLOC(block, size) reallocate(block, size)
#define STBI_FREE(block) std::free(block)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

namespace png {

namespace {

// The file as the library reads it, through callbacks, with a few bytes changed
// on the way (the colour type of an indexed picture, the type of a chunk to skip).
struct Source {
    std::span<const unsigned char> file;
    std::size_t at = 0;
    struct Patch {
        std::size_t offset = 0;
        unsigned char value = 0;
    };
    std::array<Patch, 2> patches{};
    std::size_t patch_count = 0;

    void patch(std::size_t offset, unsigned char value)
    {
        assert(patch_count < patches.size());
        patches[patch_count++] = {offset, value};
    }
};

int read_source(void* user, char* data, int size)
{
    Source& source = *static_cast<Source*>(user);
    const std::size_t left = source.file.size() - source.at;
    const std::size_t n = static_cast<std::size_t>(size) < left ? static_cast<std::size_t>(size) : left;
    std::memcpy(data, source.file.data() + source.at, n);
    for (std::size_t i = 0; i < source.patch_count; ++i) {
        const Source::Patch& p = source.patches[i];
        if (p.offset >= source.at && p.offset < source.at + n) {
            data[p.offset - source.at] = static_cast<char>(p.value);
        }
    }
    source.at += n;
    return static_cast<int>(n);
}

void skip_source(void* user, int n)
{
    Source& source = *static_cast<Source*>(user);
    const std::size_t left = source.file.size() - source.at;
    source.at += n > 0 && static_cast<std::size_t>(n) < left ? static_cast<std::size_t>(n) : left;
}

int source_ended(void* user)
{
    const Source& source = *static_cast<const Source*>(user);
    return source.at >= source.file.size() ? 1 : 0;
}

constexpr stbi_io_callbacks callbacks{read_source, skip_source, source_ended};

// Where IHDR's colour type stands: after the signature, the chunk's length and
// type, the width, the height and the bit depth.
constexpr std::size_t colour_type_offset = 8 + 8 + 9;

std::size_t channels(int colour)
{
    switch (colour) {
    case colour_type::rgb: return 3;
    case colour_type::grey_alpha: return 2;
    case colour_type::rgba: return 4;
    default: return 1;
    }
}

// The bytes of the filtered rows, interlaced or not, with some to spare: an
// interlaced picture's seven passes each add a filter byte and part of a byte per row.
std::size_t filtered_bytes(const Header& h)
{
    const std::size_t bits = channels(h.colour_type) * static_cast<std::size_t>(h.bit_depth);
    const std::size_t row = (std::size_t{h.width} * bits + 7) / 8 + 1;
    return (row + (h.interlaced ? 14 : 0)) * h.height;
}

// Rounds 16-bit samples to 8 bits in place, each 2-byte sample into the byte at its index.
void round_samples(unsigned char* samples, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        std::uint16_t v = 0;
        std::memcpy(&v, samples + 2 * i, 2);
        samples[i] = static_cast<unsigned char>((std::uint32_t{v} * 255 + 32767) / 65535);
    }
}

// Turns the grey samples the library gave for colour indices (spread over 0..255
// at depths below 8) into the palette's colours, in place.  False at an index
// past the palette.
bool look_up_palette(std::span<const unsigned char> file, const Header& h, const ChunkPlaces& places,
                     unsigned char* rgba, std::size_t pixels)
{
    std::array<unsigned char, 4 * 256> colours{};
    for (int i = 0; i < h.palette_entries; ++i) {
        const auto n = static_cast<std::size_t>(i);
        std::memcpy(&colours[4 * n], file.data() + places.palette + 3 * n, 3);
        colours[4 * n + 3] = n < places.transparency_length ? file[places.transparency + n] : 0xFF;
    }
    // The library spreads an index i of d bits over 0..255 as i * 255 / (2^d - 1).
    const unsigned scale = h.bit_depth == 1 ? 255 : h.bit_depth == 2 ? 85 : h.bit_depth == 4 ? 17 : 1;
    const auto entries = static_cast<unsigned>(h.palette_entries);
    for (std::size_t i = 0; i < pixels; ++i) {
        unsigned char* const px = rgba + 4 * i;
        const unsigned index = px[0] / scale;
        if (index >= entries) {
            return false;
        }
        std::memcpy(px, &colours[4 * std::size_t{index}], 4);
    }
    return true;
}

}  // namespace

Fault decode(std::span<const unsigned char> file, Picture& picture)
{
    picture = {};
    Header header;
    ChunkPlaces places;
    if (const Fault fault = walk_chunks(file, header, places); fault != Fault::none) {
        return fault;
    }
    if (header.height > max_rows || header.width > max_width) {
        return Fault::too_large;
    }
    const std::size_t pixels = std::size_t{header.width} * header.height;
    const std::size_t rows = filtered_bytes(header);
    allocation_limit = std::max({2 * rows, 8 * pixels, 2 * places.image_data_bytes}) + 65536;
    limit_refused = false;

    Source source{file};
    const bool indexed = header.colour_type == colour_type::palette;
    if (indexed) {
        source.patch(colour_type_offset, colour_type::grey);
    }
    // The palette's transparency is looked up here, and one beside an alpha channel
    // means nothing, which the library would refuse: renamed to a chunk it skips.
    const bool own_alpha = header.colour_type == colour_type::grey_alpha || header.colour_type == colour_type::rgba;
    if (places.transparency_type != 0 && (indexed || own_alpha)) {
        source.patch(places.transparency_type + 3, 's');
    }

    int width = 0;
    int height = 0;
    int stored_channels = 0;
    unsigned char* rgba = nullptr;
    if (header.bit_depth == 16) {
        rgba = reinterpret_cast<unsigned char*>(
            stbi_load_16_from_callbacks(&callbacks, &source, &width, &height, &stored_channels, 4));
        if (rgba != nullptr) {
            round_samples(rgba, 4 * pixels);
        }
    } else {
        rgba = stbi_load_from_callbacks(&callbacks, &source, &width, &height, &stored_channels, 4);
    }
    if (rgba == nullptr) {
        // An allocation within the limit that failed is memory running out; one
        // past it, data that inflates past the picture's rows.
        const char* reason = stbi_failure_reason();
        const bool out_of_memory = !limit_refused && reason != nullptr && std::strcmp(reason, "outofmem") == 0;
        return out_of_memory ? Fault::out_of_memory : Fault::bad_image_data;
    }
    if (indexed && !look_up_palette(file, header, places, rgba, pixels)) {
        stbi_image_free(rgba);
        return Fault::index_past_palette;
    }
    picture = {header, rgba};
    return Fault::none;
}

void release_picture(Picture& picture)
{
    stbi_image_free(picture.rgba);
    picture = {};
}

}  // namespace png
