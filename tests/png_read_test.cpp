// The PNG decoder over files that real writers made (netpbm's pnmtopng and pamtopng,
// ImageMagick, Pillow): every colour type and bit depth, interlaced, with tRNS,
// 16-bit.  What each file should decode to comes from netpbm's pngtopam (libpng),
// its samples brought to 8 bits by round(v * 255 / maxval).  Then hostile files made
// from real ones: cut at every chunk, wrong checksums, sizes past the limits, an
// index past the palette, a zlib bomb.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "png/crc32.hpp"
#include "png/png.hpp"
#include "png/png_read.hpp"
#include "tests/cases.hpp"
#include "tests/support.hpp"

namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Runs the reader over pictures that other programs write, and over damaged files derived from one
// of them. Sources come from a formula, a shell command turns one into picture.png, and the
// decoded RGBA is compared with what a netpbm tool reads from the same file, or from the BMP it
// was made from. The Hostile tests start from a good file and cut it, flip bits in it or rebuild
// it with chunk and replaced, then compare the fault that comes back. One global reader serves all
// the tests, failed reads included.
constexpr int width = 37;  // odd, so rows end inside a byte and the passes of interlacing are uneven
constexpr int height = 23;

// A sample of channel c at (x, y), of `maxval` + 1 values.
unsigned sample(int x, int y, int c, unsigned maxval)
{
    // The sum stays below 10000, so the int arithmetic cannot overflow, and the product fits 64
    // bits. Pixel (0, 0) is 0 in every channel, so the black that two of the cases make
    // transparent does occur.
    const auto v = static_cast<std::uint64_t>(x * (37 + c * 11) + y * (101 + c * 7) + x * y * (3 + c)) * 2654435761U;
    return static_cast<unsigned>((v >> 7) % (std::uint64_t{maxval} + 1));
}

// A netpbm file of the samples above: PGM (one channel), PPM (three) or PAM.
Bytes netpbm(int channels, unsigned maxval, const char* tupltype = nullptr)
{
    std::ostringstream head;
    // A tuple type selects PAM, which the pictures with alpha need; without one the channels must
    // be 1 or 3, as P5 and P6 allow nothing else.
    if (tupltype != nullptr) {
        head << "P7\nWIDTH " << width << "\nHEIGHT " << height << "\nDEPTH " << channels << "\nMAXVAL " << maxval
             << "\nTUPLTYPE " << tupltype << "\nENDHDR\n";
    } else {
        head << (channels == 1 ? "P5" : "P6") << ' ' << width << ' ' << height << ' ' << maxval << '\n';
    }
    const std::string text = head.str();
    Bytes bytes(text.begin(), text.end());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const unsigned v = sample(x, y, c, maxval);
                // Netpbm formats store samples in two bytes, high byte first, once maxval passes
                // 255; below that each sample takes a whole byte, even when maxval is 1.
                if (maxval > 255) {
                    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
                }
                bytes.push_back(static_cast<std::uint8_t>(v));
            }
        }
    }
    return bytes;
}

// A picture of 11 colours, for the writers to store as a palette.
Bytes few_colours()
{
    const std::string text = "P6 " + std::to_string(width) + " " + std::to_string(height) + " 255\n";
    Bytes bytes(text.begin(), text.end());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // i runs from 0 to 10, which keeps the red and green formulas within a byte. Entry 1
            // is 23, 231, 97, or 17/E7/61 in hexadecimal, the colour that the palette cases pass
            // to -transparent. Eleven colours need 4 bits, hence the bit depth those cases expect.
            const int i = (x / 3 + y / 2) % 11;
            bytes.insert(bytes.end(), {static_cast<std::uint8_t>(i * 23), static_cast<std::uint8_t>(250 - i * 19),
                                       static_cast<std::uint8_t>(i * 97 % 256)});
        }
    }
    return bytes;
}

// Every source picture, in the folder the writers run in.
void write_sources(const test::TempDir& dir)
{
    // A maxval of 1, 3 or 15 is the largest sample of 1, 2 or 4 bits, so pnmtopng can store these
    // three at those depths.
    test::write_file(dir / "grey1.pgm", netpbm(1, 1));
    test::write_file(dir / "grey2.pgm", netpbm(1, 3));
    test::write_file(dir / "grey4.pgm", netpbm(1, 15));
    test::write_file(dir / "grey8.pgm", netpbm(1, 255));
    test::write_file(dir / "grey16.pgm", netpbm(1, 65535));
    test::write_file(dir / "rgb8.ppm", netpbm(3, 255));
    test::write_file(dir / "rgb16.ppm", netpbm(3, 65535));
    test::write_file(dir / "ga8.pam", netpbm(2, 255, "GRAYSCALE_ALPHA"));
    test::write_file(dir / "ga16.pam", netpbm(2, 65535, "GRAYSCALE_ALPHA"));
    test::write_file(dir / "rgba8.pam", netpbm(4, 255, "RGB_ALPHA"));
    test::write_file(dir / "rgba16.pam", netpbm(4, 65535, "RGB_ALPHA"));
    test::write_file(dir / "few.ppm", few_colours());
}

// The file's pixels as netpbm's pngtopam reads them, as 8-bit RGBA.
Bytes pngtopam_rgba(const test::TempDir& dir, const std::string& png)
{
    // The word after the script becomes $0 and the file name $2, so neither the tool's path nor
    // the name needs quoting inside the script.
    const test::RunResult r =
        test::run("/bin/sh", {"-c", R"("$1" -alphapam "$2" > expected.pam)", "sh", NETPBM_PNGTOPAM, png}, dir.path());
    EXPECT_EQ(r.status, 0) << r.errors;
    const Bytes pam = test::read_file(dir / "expected.pam");
    const std::string text(pam.begin(), pam.end());
    const std::size_t end = text.find("ENDHDR\n");
    EXPECT_NE(end, std::string::npos);
    std::istringstream head(text.substr(0, end));
    int w = 0;
    int h = 0;
    int depth = 0;
    unsigned maxval = 0;
    // Reads the header word by word and takes a number only after a known key; P7, TUPLTYPE and
    // its value match none and are passed over.
    for (std::string key; head >> key;) {
        if (key == "WIDTH") {
            head >> w;
        } else if (key == "HEIGHT") {
            head >> h;
        } else if (key == "DEPTH") {
            head >> depth;
        } else if (key == "MAXVAL") {
            head >> maxval;
        }
    }
    const std::size_t sample_bytes = maxval > 255 ? 2 : 1;
    // The 7 skips "ENDHDR\n" itself, so `at` is on the first sample byte.
    std::size_t at = end + 7;
    Bytes rgba;
    for (int i = 0; i < w * h; ++i) {
        std::array<unsigned, 4> s{};
        for (int c = 0; c < depth; ++c) {
            // Two-byte samples have the high byte first. The checked at() throws if the tool wrote
            // fewer samples than its header promises, instead of reading past the end.
            s.at(static_cast<std::size_t>(c)) = sample_bytes == 2 ? pam.at(at) << 8 | pam.at(at + 1) : pam.at(at);
            at += sample_bytes;
        }
        // Grey spreads over red, green and blue; no alpha channel is opaque.
        const std::array<unsigned, 4> full = depth <= 2 ? std::array{s[0], s[0], s[0], depth == 2 ? s[1] : maxval}
                                                        : std::array{s[0], s[1], s[2], depth == 4 ? s[3] : maxval};
        for (const unsigned v : full) {
            // Rounds half up in integers, by adding half the divisor before dividing: v = 1 of 15
            // gives 525 / 30 = 17, and of 65535 the value 128 gives 0 while 129 gives 1. The
            // largest product, about 33 million, fits an unsigned.
            rgba.push_back(static_cast<std::uint8_t>((v * 255 * 2 + maxval) / (2 * maxval)));
        }
    }
    return rgba;
}

// One writer's way of making a picture, with the header it must produce. Should a writer choose
// another colour type or depth, the case fails rather than quietly testing something else.
struct Made {
    std::string name;
    std::string tool;     // $1 of the command; empty when the writer is not installed
    std::string command;  // turns the sources into picture.png
    int colour_type;
    int bit_depth;
    bool interlaced;
};

using test::PrintTo;

// Each command reads one of the files from write_sources and must leave picture.png in the same
// folder; the quoted "$1" lets a tool's path contain spaces. The last three values are compared
// with the header of the file that was written.
const Made made[] = {
    {"NetpbmGrey1", NETPBM_PNMTOPNG, R"("$1" grey1.pgm > picture.png)", 0, 1, false},
    {"NetpbmGrey2", NETPBM_PNMTOPNG, R"("$1" grey2.pgm > picture.png)", 0, 2, false},
    {"NetpbmGrey4", NETPBM_PNMTOPNG, R"("$1" grey4.pgm > picture.png)", 0, 4, false},
    {"NetpbmGrey8", NETPBM_PNMTOPNG, R"("$1" grey8.pgm > picture.png)", 0, 8, false},
    {"NetpbmGrey16", NETPBM_PNMTOPNG, R"("$1" grey16.pgm > picture.png)", 0, 16, false},
    {"NetpbmGreyTransparent", NETPBM_PNMTOPNG, R"("$1" -transparent =rgb:00/00/00 grey8.pgm > picture.png)", 0, 8,
     false},
    {"NetpbmRgb8", NETPBM_PNMTOPNG, R"("$1" rgb8.ppm > picture.png)", 2, 8, false},
    {"NetpbmRgb16", NETPBM_PNMTOPNG, R"("$1" rgb16.ppm > picture.png)", 2, 16, false},
    {"NetpbmRgbTransparent", NETPBM_PNMTOPNG, R"("$1" -transparent =rgb:00/00/00 rgb8.ppm > picture.png)", 2, 8, false},
    {"NetpbmRgb16Interlaced", NETPBM_PNMTOPNG, R"("$1" -interlace rgb16.ppm > picture.png)", 2, 16, true},
    {"NetpbmPalette", NETPBM_PNMTOPNG, R"("$1" few.ppm > picture.png)", 3, 4, false},
    {"NetpbmPaletteTransparent", NETPBM_PNMTOPNG, R"("$1" -transparent =rgb:17/E7/61 few.ppm > picture.png)", 3, 4,
     false},
    {"NetpbmPaletteInterlaced", NETPBM_PNMTOPNG, R"("$1" -interlace few.ppm > picture.png)", 3, 4, true},
    {"NetpbmGreyAlpha8", NETPBM_PAMTOPNG, R"("$1" ga8.pam > picture.png)", 4, 8, false},
    {"NetpbmGreyAlpha16", NETPBM_PAMTOPNG, R"("$1" ga16.pam > picture.png)", 4, 16, false},
    {"NetpbmRgba16", NETPBM_PAMTOPNG, R"("$1" rgba16.pam > picture.png)", 6, 16, false},
    {"ImageMagickPng32", IMAGEMAGICK_CONVERT, R"("$1" rgba8.pam PNG32:picture.png)", 6, 8, false},
    {"ImageMagickPng64Interlaced", IMAGEMAGICK_CONVERT, R"("$1" rgba16.pam -interlace PNG PNG64:picture.png)", 6, 16,
     true},
    {"ImageMagickPng48", IMAGEMAGICK_CONVERT, R"("$1" rgb16.ppm PNG48:picture.png)", 2, 16, false},
    {"ImageMagickPng8", IMAGEMAGICK_CONVERT, R"("$1" few.ppm PNG8:picture.png)", 3, 8, false},
    {"ImageMagickPng8Interlaced", IMAGEMAGICK_CONVERT, R"("$1" few.ppm -interlace PNG PNG8:picture.png)", 3, 8, true},
    {"ImageMagickGreyAlpha", IMAGEMAGICK_CONVERT,
     R"("$1" ga8.pam -define png:color-type=4 -define png:bit-depth=8 picture.png)", 4, 8, false},
    {"PillowPaletteTransparent", PILLOW_PYTHON,
     R"("$1" -c 'from PIL import Image; Image.open("few.ppm").quantize(11).save("picture.png", transparency=2)')", 3, 4,
     false},
    {"PillowOneBit", PILLOW_PYTHON,
     R"("$1" -c 'from PIL import Image; Image.open("grey8.pgm").convert("1", dither=Image.Dither.NONE).save("picture.png")')",
     0, 1, false},
    {"PillowGrey16", PILLOW_PYTHON, R"("$1" -c 'from PIL import Image; Image.open("grey16.pgm").save("picture.png")')",
     0, 16, false},
    {"PillowGreyAlpha", PILLOW_PYTHON,
     R"("$1" -c 'from PIL import Image; Image.merge("LA", (Image.open("grey8.pgm"), Image.open("grey4.pgm").point(lambda v: v * 17))).save("picture.png")')",
     4, 8, false},
    {"PillowRgba", PILLOW_PYTHON,
     R"("$1" -c 'from PIL import Image; Image.merge("RGBA", Image.open("rgb8.ppm").split() + (Image.open("grey8.pgm"),)).save("picture.png")')",
     6, 8, false},
};

// Leaves out the cases whose tool is the empty string, so a machine without one writer still runs
// the others.
std::vector<Made> installed()
{
    std::vector<Made> all;
    for (const Made& m : made) {
        if (!m.tool.empty()) {
            all.push_back(m);
        }
    }
    return all;
}

// Used by every test here, so a read that stopped at a fault must not disturb the next begin. It
// also keeps its state after decode returns, which the bomb test relies on for extra_data.
png::Reader reader;

// The header, as the reader's walk up to the pixels finds it.
png::Fault read_header(const Bytes& file, png::Header& header)
{
    // Stops after begin and never asks for columns, so a picture past the size limits still gives
    // its header.
    png::MemoryFile memory{file};
    return reader.begin(memory.source(), header);
}

// The whole file read: every column of every row, then the rest to IEND.
png::Fault decode(const Bytes& file, Bytes* rgba = nullptr)
{
    // Has to outlive the whole read: only begin is given the source, yet the rows and finish still
    // draw on it.
    png::MemoryFile memory{file};
    png::Header header;
    if (const png::Fault f = reader.begin(memory.source(), header); f != png::Fault::none) {
        return f;
    }
    // Must come after begin, which supplies the size, and before the first row. begin accepts a
    // width of 2049, as the header test shows, so too_large is not reported before this step.
    if (const png::Fault f = reader.use_columns(header.width, header.height); f != png::Fault::none) {
        return f;
    }
    Bytes row(4 * std::size_t{header.width});
    Bytes all;
    for (std::uint32_t y = 0; y < header.height; ++y) {
        if (const png::Fault f = reader.next_row(row); f != png::Fault::none) {
            return f;
        }
        all.insert(all.end(), row.begin(), row.end());
    }
    // Reads on past the last row, so faults behind the pixels count too, such as a tRNS chunk
    // after IDAT.
    if (const png::Fault f = reader.finish(); f != png::Fault::none) {
        return f;
    }
    // Written only after everything succeeded; on a fault the caller's buffer keeps what it held.
    if (rgba != nullptr) {
        *rgba = all;
    }
    return png::Fault::none;
}

// One test for each installed writer's case; its name comes from the case.
class Written : public testing::TestWithParam<Made> {};

TEST_P(Written, DecodesAsLibpngReadsIt)
{
    const Made& m = GetParam();
    test::TempDir dir;
    write_sources(dir);
    // The command runs inside the temporary folder, so its relative file names find the sources
    // just written and cannot clash with those of another case.
    const test::RunResult r = test::run("/bin/sh", {"-c", m.command, "sh", m.tool}, dir.path());
    ASSERT_EQ(r.status, 0) << r.errors;
    const Bytes file = test::read_file(dir / "picture.png");

    png::Header header;
    ASSERT_EQ(read_header(file, header), png::Fault::none);
    // The case covers what it is named for.
    EXPECT_EQ(header.colour_type, m.colour_type);
    EXPECT_EQ(header.bit_depth, m.bit_depth);
    EXPECT_EQ(header.interlaced, m.interlaced);
    EXPECT_EQ(header.width, unsigned{width});
    EXPECT_EQ(header.height, unsigned{height});
    // Its size from the first chunk alone, as the page tells what a file is.
    png::Header first;
    // The signature's 8 bytes, then the 25 of the IHDR chunk: 4 of length, 4 of type, 13 of data
    // and 4 of CRC.
    const Bytes signature_and_header(file.begin(), file.begin() + 8 + 25);
    ASSERT_EQ(png::read_size(signature_and_header, first), png::Fault::none);
    EXPECT_EQ(first.width, header.width);
    EXPECT_EQ(first.height, header.height);
    // One byte less cuts into the CRC, and the size must then be withheld even though width and
    // height are already there.
    EXPECT_EQ(png::read_size(Bytes(file.begin(), file.begin() + 8 + 24), first), png::Fault::truncated);

    Bytes rgba;
    ASSERT_EQ(decode(file, &rgba), png::Fault::none);
    // Compared with libpng's reading of the very same file, not with the source picture, since a
    // writer may change samples on the way, as the conversion to one bit does.
    EXPECT_EQ(rgba, pngtopam_rgba(dir, "picture.png"));
}

INSTANTIATE_TEST_SUITE_P(Writers, Written, testing::ValuesIn(installed()), test::case_name);

// A PNG of the project's example logo decodes to the BMP's own pixels, as netpbm's
// bmptopnm reads them.
TEST(PngOfBmp, DecodesToTheBmpsPixels)
{
    test::TempDir dir;
    // $1 writes the PNG and $3 the reference, both from the same BMP in $2; && makes the status
    // nonzero if either fails.
    const test::RunResult r = test::run("/bin/sh",
                                        {"-c", R"("$1" "$2" PNG24:picture.png && "$3" "$2" > expected.ppm)", "sh",
                                         IMAGEMAGICK_CONVERT, EXAMPLES_DIR "/logo.bmp", NETPBM_BMPTOPNM},
                                        dir.path());
    ASSERT_EQ(r.status, 0) << r.errors;
    const Bytes ppm = test::read_file(dir / "expected.ppm");
    Bytes want;
    // "P6\n264 115\n255\n": the samples follow the third line end.
    std::size_t at = 0;
    // `at` still moves on after the turn that counts the third line end, so the loop leaves it on
    // the first sample. A file with fewer line ends makes at() throw.
    for (int lines = 0; lines < 3; ++at) {
        lines += ppm.at(at) == '\n' ? 1 : 0;
    }
    // PPM has no alpha, so each pixel gets 255, as the reader should give for an RGB file without
    // tRNS.
    for (; at + 2 < ppm.size(); at += 3) {
        want.insert(want.end(), {ppm[at], ppm[at + 1], ppm[at + 2], 255});
    }
    Bytes rgba;
    ASSERT_EQ(decode(test::read_file(dir / "picture.png"), &rgba), png::Fault::none);
    EXPECT_EQ(rgba, want);
}

// A chunk of a file: where its length starts, and its data's length.
struct Chunk {
    // Offset from the start of the file; type follows at + 4, data at + 8 and the CRC at + 8 +
    // length.
    std::size_t at;
    std::size_t length;
    std::string type;
};

std::vector<Chunk> chunks_of(const Bytes& file)
{
    std::vector<Chunk> chunks;
    // Starts behind the 8-byte signature. The 12 is a chunk's size without data: length, type and
    // CRC. Expects an undamaged file, since the next position rests on the length just read.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = png::be32(file.data() + at);
        chunks.push_back({at, length,
                          std::string(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                      file.begin() + static_cast<std::ptrdiff_t>(at + 8))});
        at += 12 + length;
    }
    return chunks;
}

// A chunk's bytes, its CRC computed here.
Bytes chunk(const std::string& type, const Bytes& data)
{
    Bytes c;
    c.reserve(12 + data.size());
    const auto length = static_cast<std::uint32_t>(data.size());
    for (const int shift : {24, 16, 8, 0}) {
        c.push_back(static_cast<std::uint8_t>(length >> shift));
    }
    // Any type is accepted, known or not, so that made-up chunks can be written too.
    for (const char letter : type) {
        c.push_back(static_cast<std::uint8_t>(letter));
    }
    for (const std::uint8_t b : data) {
        c.push_back(b);
    }
    // Runs from the type through the data and leaves out the length before them. With the CRC
    // correct, a changed chunk is judged by its content and not refused as damaged.
    const std::uint32_t crc = png::crc_end(png::crc_update(png::crc_start, {c.data() + 4, data.size() + 4}));
    for (const int shift : {24, 16, 8, 0}) {
        c.push_back(static_cast<std::uint8_t>(crc >> shift));
    }
    return c;
}

// The file with chunk `index` replaced by `replacement` (nothing: left out).
Bytes replaced(const Bytes& file, std::size_t index, const Bytes& replacement)
{
    // `index` counts chunks in the file as passed in, so an earlier removal or insertion shifts
    // it. An index past the last chunk throws.
    const Chunk c = chunks_of(file).at(index);
    Bytes out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(c.at));
    out.insert(out.end(), replacement.begin(), replacement.end());
    // The old chunk ends 12 bytes past its data's length. The replacement may hold several chunks
    // in a row, as two callers use it.
    out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(c.at + 12 + c.length), file.end());
    return out;
}

std::size_t index_of(const Bytes& file, const std::string& type)
{
    const std::vector<Chunk> chunks = chunks_of(file);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (chunks[i].type == type) {
            return i;
        }
    }
    // Marks the test failed but lets it go on; the 0 returned then stands for the first chunk.
    ADD_FAILURE() << "no " << type;
    return 0;
}

Bytes data_of(const Bytes& file, std::size_t index)
{
    const Chunk c = chunks_of(file).at(index);
    // Skips 4 bytes of length and 4 of type, and stops before the CRC.
    return {file.begin() + static_cast<std::ptrdiff_t>(c.at + 8),
            file.begin() + static_cast<std::ptrdiff_t>(c.at + 8 + c.length)};
}

// A real writer's file with a palette and its transparency: IHDR, PLTE, tRNS, IDAT, IEND.
class Hostile : public testing::Test {
protected:
    // Runs before each test, so every one starts from its own fresh copy of the file. A failed
    // assertion here keeps the test's body from running.
    void SetUp() override
    {
        write_sources(dir);
        const test::RunResult r = test::run(
            "/bin/sh", {"-c", R"("$1" -transparent =rgb:17/E7/61 few.ppm > picture.png)", "sh", NETPBM_PNMTOPNG},
            dir.path());
        ASSERT_EQ(r.status, 0) << r.errors;
        file = test::read_file(dir / "picture.png");
        // The unchanged file must decode first; otherwise a refusal later would say nothing about
        // the change that was made.
        ASSERT_EQ(decode(file), png::Fault::none);
    }

    // The file with IHDR's data changed by `change`.
    template <typename Change>
    Bytes with_header(Change change) const
    {
        // Works on a copy and computes the CRC anew, so the changed header is refused for its
        // values and not for its checksum; the fixture's file stays as it was.
        Bytes data = data_of(file, 0);
        change(data);
        return replaced(file, 0, chunk("IHDR", data));
    }

    test::TempDir dir;
    // The good file that the tests copy from; its picture has 37 x 23 pixels of 11 colours.
    Bytes file;
};

TEST_F(Hostile, CutAnywhereInAnyChunkIsTruncated)
{
    for (const Chunk& c : chunks_of(file)) {
        // Cuts before the chunk, after its type, halfway through its data and one byte short of
        // its end. The cut before IEND leaves every row in place and still has to count as
        // truncated.
        for (const std::size_t cut : {c.at, c.at + 8, c.at + 8 + c.length / 2, c.at + 11 + c.length}) {
            const Bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
            EXPECT_EQ(decode(part), png::Fault::truncated) << c.type << " cut at " << cut;
        }
    }
    // Less than a whole signature cannot be known as a PNG, so the answer differs from that for
    // the bare 8 bytes, which the cut before IHDR leaves.
    EXPECT_EQ(decode(Bytes(file.begin(), file.begin() + 7)), png::Fault::not_png);
}

TEST_F(Hostile, AWrongChecksumInAnyChunkIsRefused)
{
    for (const Chunk& c : chunks_of(file)) {
        // Changes the first letter of the type, the middle of the data and the last CRC byte. For
        // IEND, which has no data, the middle one falls on the first CRC byte.
        for (const std::size_t flipped : {c.at + 4, c.at + 8 + c.length / 2, c.at + 11 + c.length}) {
            Bytes bad = file;
            bad.at(flipped) ^= 0x10;
            // Expected for a changed type as well, so decoding has to check the CRC before it acts
            // on a type: IHDR, turned into YHDR by the flipped bit, is damage here and not an
            // unknown chunk.
            EXPECT_EQ(decode(bad), png::Fault::bad_checksum) << c.type << " changed at " << flipped;
            // The size is read from IHDR alone, whose type no longer reads IHDR when changed.
            const png::Fault of_size = c.at != 8             ? png::Fault::none
                                       : flipped == c.at + 4 ? png::Fault::no_header
                                                             : png::Fault::bad_checksum;
            png::Header header;
            EXPECT_EQ(png::read_size(bad, header), of_size) << c.type << " changed at " << flipped;
        }
    }
}

TEST_F(Hostile, HeadersPastTheLimitsAreRefusedBeforeDecoding)
{
    const auto set_be32 = [](std::size_t offset, std::uint32_t value) {
        // Offset and value are captured by copy, as the function returned here outlives the call
        // that made it. Offset 0 is the width and 4 the height.
        return [=](Bytes& data) { png::put_be32(data.data() + offset, value); };
    };
    struct Edit {
        const char* name;
        std::function<void(Bytes&)> change;
        png::Fault fault;
    };
    // The file is a palette picture of 4 bits, and each edit changes one field of it. PNG allows
    // sizes up to 2^31 - 1, so that one is too_large while 2^31 is already a bad header; 8193 and
    // 2049 lie one past the limits. Bytes 8, 9, 11 and 12 are depth, colour type, filter method
    // and interlace method.
    const Edit edits[] = {
        {"2^31 rows", set_be32(4, 0x80000000U), png::Fault::bad_header},
        {"2^31 - 1 rows", set_be32(4, 0x7FFFFFFFU), png::Fault::too_large},
        {"8193 rows", set_be32(4, 8193), png::Fault::too_large},
        {"2049 columns", set_be32(0, 2049), png::Fault::too_large},
        {"no rows", set_be32(4, 0), png::Fault::bad_header},
        {"depth 3", [](Bytes& d) { d[8] = 3; }, png::Fault::bad_header},
        {"palette of 16 bits", [](Bytes& d) { d[8] = 16; }, png::Fault::bad_header},
        {"colour type 5", [](Bytes& d) { d[9] = 5; }, png::Fault::bad_header},
        {"filter method 1", [](Bytes& d) { d[11] = 1; }, png::Fault::bad_header},
        {"interlace method 2", [](Bytes& d) { d[12] = 2; }, png::Fault::bad_header},
    };
    for (const Edit& e : edits) {
        // The time limit catches a reader that would work through, or make room for, the rows a
        // header claims before refusing it.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(decode(with_header(e.change)), e.fault) << e.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << e.name;
    }
    // The size is there to be told even when the picture is past the limits.
    png::Header header;
    EXPECT_EQ(read_header(with_header(set_be32(0, 2049)), header), png::Fault::none);
    EXPECT_EQ(header.width, 2049U);
}

TEST_F(Hostile, ChunksOutOfPlaceAreRefused)
{
    const std::size_t plte = index_of(file, "PLTE");
    const std::size_t trns = index_of(file, "tRNS");
    const std::size_t idat = index_of(file, "IDAT");
    const Bytes idat_chunk = chunk("IDAT", data_of(file, idat));
    const Bytes trns_chunk = chunk("tRNS", data_of(file, trns));
    Bytes two_colours = data_of(file, plte);
    // Six bytes are two palette entries, fewer than the indices in the picture use.
    two_colours.resize(6);
    struct Case {
        const char* name;
        Bytes file;
        png::Fault fault;
    };
    // Where two chunks change, the later one is replaced first, because the indices were taken
    // from the original file and a change further back leaves the earlier ones valid. Two of the
    // cases with a changed palette also drop tRNS, so that its length or place cannot be the fault
    // found instead.
    const Case cases[] = {
        {"no PLTE", replaced(replaced(file, trns, {}), plte, {}), png::Fault::bad_palette},
        {"PLTE of 2 colours for 11", replaced(replaced(file, trns, {}), plte, chunk("PLTE", two_colours)),
         png::Fault::index_past_palette},
        {"tRNS longer than PLTE",
         replaced(replaced(file, trns, chunk("tRNS", {0, 0, 0})), plte, chunk("PLTE", two_colours)),
         png::Fault::transparency_length},
        {"tRNS after IDAT",
         replaced(replaced(file, idat,
                           [&] {
                               // Puts the copy of tRNS directly behind IDAT; the outer call then
                               // removes the one before it, so the file has tRNS once, in the
                               // wrong place.
                               Bytes both = idat_chunk;
                               both.insert(both.end(), trns_chunk.begin(), trns_chunk.end());
                               return both;
                           }()),
                  trns, {}),
         png::Fault::bad_transparency},
        {"an unknown critical chunk", replaced(file, trns, chunk("ABCD", {1, 2, 3})), png::Fault::unknown_critical},
        {"no IDAT", replaced(file, idat, {}), png::Fault::no_image_data},
        {"no IEND", replaced(file, index_of(file, "IEND"), {}), png::Fault::truncated},
        {"IHDR not first", replaced(file, 0, {}), png::Fault::no_header},
        {"rows that do not inflate", replaced(file, idat, chunk("IDAT", {0x78, 0x01, 0xFF, 0xFF, 0xFF})),
         png::Fault::bad_image_data},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.file), c.fault) << c.name;
    }
    // An unknown chunk that may be skipped is skipped.
    Bytes rgba;
    Bytes want;
    ASSERT_EQ(decode(file, &want), png::Fault::none);
    // The lower-case first letter marks a chunk as one that may be skipped, where ABCD above was
    // critical. tRNS is written again after it, and the equal pixels show that it still takes
    // effect.
    EXPECT_EQ(decode(replaced(file, trns,
                              [&] {
                                  Bytes both = chunk("abCD", {1, 2, 3});
                                  both.insert(both.end(), trns_chunk.begin(), trns_chunk.end());
                                  return both;
                              }()),
                     &rgba),
              png::Fault::none);
    EXPECT_EQ(rgba, want);
}

// Compressed rows that inflate to far more than the picture holds, 64 MiB of zeros
// behind a header of 64 x 64 grey pixels: the rows are taken, as libpng takes them
// (with a warning), and the rest is not inflated.
TEST_F(Hostile, AZlibBombEndsQuickly)
{
    const test::RunResult r = test::run(
        "/bin/sh",
        {"-c", R"("$1" -c 'import sys, zlib; sys.stdout.buffer.write(zlib.compress(bytes(64 << 20), 9))' > bomb)", "sh",
         PILLOW_PYTHON},
        dir.path());
    ASSERT_EQ(r.status, 0) << r.errors;
    // Keeps the compression, filter and interlace bytes of the real header and changes only size,
    // depth and colour type. Neither PLTE nor tRNS is copied into the new file, so the grey pixels
    // are opaque.
    Bytes header = data_of(file, 0);
    png::put_be32(header.data(), 64);
    png::put_be32(header.data() + 4, 64);
    header[8] = 8;
    header[9] = png::colour_type::grey;
    Bytes bomb(file.begin(), file.begin() + 8);
    for (const Bytes& c : {chunk("IHDR", header), chunk("IDAT", test::read_file(dir / "bomb")), chunk("IEND", {})}) {
        bomb.insert(bomb.end(), c.begin(), c.end());
    }
    // Taken after the compressed data is made, so the limit covers the decoding and the comparison
    // but not Python's work.
    const auto start = std::chrono::steady_clock::now();
    Bytes rgba;
    EXPECT_EQ(decode(bomb, &rgba), png::Fault::none);
    // Asked only after decode has returned, so the reader must still remember that data was left
    // over: the picture needs 64 rows of 65 bytes, 4160 of the 67108864.
    EXPECT_TRUE(reader.extra_data());
    Bytes black;
    // A zero byte is both filter type 0 and a black sample, so the zeros read as 64 unfiltered
    // black rows.
    for (int i = 0; i < 64 * 64; ++i) {
        black.insert(black.end(), {0, 0, 0, 255});
    }
    EXPECT_EQ(rgba, black);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

}  // namespace
