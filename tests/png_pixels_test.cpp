// The reader's pixels against stb_image's whole decoding of the same file, over every
// colour type, bit depth and interlacing, with and without tRNS, every row filter
// used; and the left 512 columns of the bottom rows, as bmp2icn reads them, against
// the same pixels of the whole.  The files are built here, filtered and interlaced
// by the format's own rules.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "png/png_read.hpp"
#include "tests/cases.hpp"
#include "tests/png_build.hpp"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

namespace {

using test::Bytes;
namespace pb = test::png_build;

// Makes one PNG for each kind of picture and checks that png::Reader and stb_image give the same
// RGBA bytes for it. make_png computes samples by formula, packs and filters them row by row, pass
// by pass when interlaced, and wraps the result in chunks; read and stb_rgba then decode the same
// bytes. Each case reads its file twice through one shared reader, first whole and then only a
// corner. That corner needs a width of at least 512 and a height of at least 25.
constexpr std::uint32_t width = 603;  // past 512, and rows that end inside a byte
constexpr std::uint32_t height = 41;

struct Kind {
    std::string name;
    int colour;
    int depth;
    bool interlaced;
    bool transparency;
};

std::vector<Kind> kinds()
{
    struct Depths {
        const char* name;
        int colour;
        std::vector<int> depths;
        bool keyed;
    };
    const Depths all[] = {{"Grey", 0, {1, 2, 4, 8, 16}, true},
                          {"Rgb", 2, {8, 16}, true},
                          {"Palette", 3, {1, 2, 4, 8}, true},
                          {"GreyAlpha", 4, {8, 16}, false},
                          {"Rgba", 6, {8, 16}, false}};
    std::vector<Kind> out;
    for (const Depths& d : all) {
        for (const int depth : d.depths) {
            for (const bool interlaced : {false, true}) {
                for (const bool keyed : {false, true}) {
                    // PNG forbids tRNS for the types that carry an alpha channel, so these get no
                    // transparent variant; 52 cases remain.
                    if (keyed && !d.keyed) {
                        continue;
                    }
                    out.push_back({std::string(d.name) + std::to_string(depth) + (interlaced ? "Interlaced" : "") +
                                       (keyed ? "Transparent" : ""),
                                   d.colour, depth, interlaced, keyed});
                }
            }
        }
    }
    return out;
}

std::size_t channels(int colour)
{
    // Types 0 and 3 fall through to 1: a palette pixel is stored as a single index.
    return colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
}

// Sample c of pixel (x, y): few values, so that tRNS's key is met often.
unsigned sample(std::uint32_t x, std::uint32_t y, std::size_t c, int depth, unsigned entries)
{
    const unsigned v = (x * 7 + y * 13 + static_cast<unsigned>(c) * 5 + (x * y) % 11) % 19;
    const unsigned top = depth == 16 ? 65535 : (1U << depth) - 1;
    if (entries > 0) {
        return v % entries;
    }
    // The product wraps at 32 bits and the remainder keeps its low `depth` bits: at 8 bits v = 1
    // gives 177 and v = 2 gives 98. As v stays below 19, a channel has at most 19 values.
    return v == 0 ? 0 : v * 2654435761U % (top + 1);
}

// The samples of the pixels (x0 + i * dx, y) packed into bytes, after a filter byte.
Bytes packed_row(const Kind& k, std::uint32_t y, std::uint32_t x0, std::uint32_t dx, unsigned entries)
{
    const std::size_t n = channels(k.colour);
    Bytes row;
    unsigned bits = 0;
    unsigned acc = 0;
    for (std::uint32_t x = x0; x < width; x += dx) {
        for (std::size_t c = 0; c < n; ++c) {
            const unsigned v = sample(x, y, c, k.depth, entries);
            if (k.depth == 16) {
                row.insert(row.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
            } else if (k.depth == 8) {
                row.push_back(static_cast<std::uint8_t>(v));
            } else {
                // The leftmost pixel ends in the highest bits. Depths 1, 2 and 4 divide 8, so the
                // count reaches 8 exactly and no sample straddles two bytes.
                acc = acc << k.depth | v;
                bits += static_cast<unsigned>(k.depth);
                if (bits == 8) {
                    row.push_back(static_cast<std::uint8_t>(acc));
                    acc = bits = 0;
                }
            }
        }
    }
    // A last partial byte is filled from the top: at 1 bit a row of 603 pixels leaves 3 bits,
    // shifted left by 5.
    if (bits > 0) {
        row.push_back(static_cast<std::uint8_t>(acc << (8 - bits)));
    }
    return row;
}

int paeth(int a, int b, int c)
{
    // Worked in int because p can fall below 0 or rise above 255. Ties go to a, then b, an order
    // that writer and reader must share: a = 10, b = 20, c = 12 gives p = 18 and distances 8, 2
    // and 6, so b is chosen.
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The row after filter `type`, given the row above unfiltered.
Bytes filtered(const Bytes& row, const Bytes& above, int type, std::size_t step)
{
    Bytes out{static_cast<std::uint8_t>(type)};
    for (std::size_t i = 0; i < row.size(); ++i) {
        // Neighbours outside the picture count as 0. Unless it is empty, `above` must be as long
        // as `row`, which holds within one pass.
        const int a = i >= step ? row[i - step] : 0;
        const int b = above.empty() ? 0 : above[i];
        const int c = i >= step && !above.empty() ? above[i - step] : 0;
        const int predicted = type == 0 ? 0 : type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : paeth(a, b, c);
        // The difference is kept modulo 256, so 5 - 10 is stored as 251 and the decoder's addition
        // wraps back to 5.
        out.push_back(static_cast<std::uint8_t>(row[i] - predicted));
    }
    return out;
}

Bytes make_png(const Kind& k)
{
    // The palettes have 2, 4, 16 or 200 entries; 0 for the other types makes sample use the full
    // range of the depth.
    const unsigned entries = k.colour == 3 ? std::min(1U << k.depth, 200U) : 0;
    // Filters look back by whole bytes: 8 for 16-bit RGBA, and 1 where a pixel is smaller than a
    // byte.
    const std::size_t step = std::max<std::size_t>(1, channels(k.colour) * static_cast<std::size_t>(k.depth) / 8);
    struct Pass {
        std::uint32_t x0, y0, dx, dy;
    };
    // The seven passes of Adam7 as first column, first row and steps; together they visit each
    // pixel once.
    const std::vector<Pass> passes = k.interlaced
                                         ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                         : std::vector<Pass>{{0, 0, 1, 1}};
    Bytes raw;
    // Counts on from pass to pass, so a pass need not begin with filter 0: 59 rows come before the
    // seventh, whose first row therefore gets type 4 with nothing above it.
    int type = 0;
    for (const Pass& p : passes) {
        Bytes above;
        for (std::uint32_t y = p.y0; y < height && p.x0 < width; y += p.dy) {
            const Bytes row = packed_row(k, y, p.x0, p.dx, entries);
            const Bytes f = filtered(row, above, type++ % 5, step);
            raw.insert(raw.end(), f.begin(), f.end());
            // Filters predict from the unfiltered bytes, so the packed row is kept here and not
            // its filtered form.
            above = row;
        }
    }
    std::vector<Bytes> chunks{pb::ihdr(k.colour, width, height, k.depth, k.interlaced)};
    if (k.colour == 3) {
        Bytes plte;
        Bytes alpha;
        for (unsigned i = 0; i < entries; ++i) {
            plte.insert(plte.end(), {static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(255 - i),
                                     static_cast<std::uint8_t>(i * i)});
            alpha.push_back(static_cast<std::uint8_t>(i * 71));
        }
        chunks.push_back(pb::chunk("PLTE", plte));
        if (k.transparency) {
            // Leaves tRNS shorter than PLTE from 2 bits up, 9 alphas for 16 entries, to cover the
            // rule that entries past its end are opaque.
            alpha.resize(entries / 2 + 1);
            chunks.push_back(pb::chunk("tRNS", alpha));
        }
    } else if (k.transparency) {
        // The key: the colour of pixel (3, 0), met again in its rows.
        Bytes key;
        // tRNS holds two bytes for each sample at every depth; for 8-bit grey the key is 0, 98.
        for (std::size_t c = 0; c < channels(k.colour); ++c) {
            const unsigned v = sample(3, 0, c, k.depth, 0);
            key.insert(key.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
        }
        chunks.push_back(pb::chunk("tRNS", key));
    }
    chunks.push_back(pb::chunk("IDAT", pb::stored(raw)));
    chunks.push_back(pb::chunk("IEND", {}));
    return pb::png_of(chunks);
}

// stb_image's RGBA of the file, 16-bit samples rounded to 8 bits.
Bytes stb_rgba(const Bytes& file, int depth)
{
    int w = 0;
    int h = 0;
    int n = 0;
    Bytes out;
    const auto size = static_cast<int>(file.size());
    if (depth == 16) {
        stbi_us* p = stbi_load_16_from_memory(file.data(), size, &w, &h, &n, 4);
        if (p != nullptr) {
            for (std::size_t i = 0; i < 4 * static_cast<std::size_t>(w) * static_cast<std::size_t>(h); ++i) {
                // Rounds to the nearest value instead of dropping the low byte: 128 becomes 0 and
                // 129 becomes 1.
                out.push_back(static_cast<std::uint8_t>((std::uint32_t{p[i]} * 255 + 32767) / 65535));
            }
        }
        stbi_image_free(p);
    } else {
        stbi_uc* p = stbi_load_from_memory(file.data(), size, &w, &h, &n, 4);
        if (p != nullptr) {
            out.assign(p, p + 4 * static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        }
        stbi_image_free(p);
    }
    return out;
}

// Shared by all cases, so begin has to leave nothing of the file read before.
png::Reader reader;

// The left `columns` of the bottom `rows` rows.
png::Fault read(const Bytes& file, std::uint32_t columns, std::uint32_t rows, Bytes& rgba)
{
    png::MemoryFile memory{file};
    png::Header header;
    if (const png::Fault f = reader.begin(memory.source(), header); f != png::Fault::none) {
        return f;
    }
    if (const png::Fault f = reader.use_columns(columns, rows); f != png::Fault::none) {
        return f;
    }
    Bytes row(4 * std::size_t{columns});
    for (std::uint32_t y = 0; y < header.height; ++y) {
        // Rows come strictly from the top, so those not wanted are skipped one by one: of 41 rows
        // with 25 asked for, rows 0 to 15 are skipped.
        const bool used = y + rows >= header.height;
        if (const png::Fault f = used ? reader.next_row(row) : reader.skip_row(); f != png::Fault::none) {
            return f;
        }
        if (used) {
            rgba.insert(rgba.end(), row.begin(), row.end());
        }
    }
    return reader.finish();
}

using test::PrintTo;

class EveryKind : public testing::TestWithParam<Kind> {};

TEST_P(EveryKind, GivesStbImagesPixels)
{
    const Kind& k = GetParam();
    const Bytes file = make_png(k);
    const Bytes want = stb_rgba(file, k.depth);
    ASSERT_EQ(want.size(), 4 * std::size_t{width} * height) << stbi_failure_reason();
    Bytes whole;
    ASSERT_EQ(read(file, width, height, whole), png::Fault::none);
    EXPECT_EQ(whole, want);
    if (k.transparency) {
        EXPECT_NE(std::count(want.begin() + 3, want.end(), std::uint8_t{0}), 0) << "the key is met";
    }

    // As bmp2icn reads a sheet: the left 512 of the bottom rows.
    constexpr std::uint32_t columns = 512;
    constexpr std::uint32_t rows = 25;
    Bytes corner;
    ASSERT_EQ(read(file, columns, rows, corner), png::Fault::none);
    Bytes want_corner;
    for (std::uint32_t y = height - rows; y < height; ++y) {
        // Offset of row y in the full-width picture: row 16, the first one compared, starts at
        // byte 38592.
        const auto from = want.begin() + static_cast<std::ptrdiff_t>(4 * std::size_t{y} * width);
        want_corner.insert(want_corner.end(), from, from + 4 * columns);
    }
    EXPECT_EQ(corner, want_corner);
}

INSTANTIATE_TEST_SUITE_P(Png, EveryKind, testing::ValuesIn(kinds()), test::case_name);

}  // namespace
