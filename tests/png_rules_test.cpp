// What the PNG reader takes and refuses of a file's structure, each case beside
// libpng's verdict (netpbm's pngtopam): the chunks' order and count, the zlib
// stream's header and Adler-32, chunk types, tRNS, empty IDAT chunks; the files on
// which an earlier decoder reached undefined behaviour; and a zlib bomb padded
// inside its IDAT, read in memory that does not grow with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "png/png_read.hpp"
#include "tests/cases.hpp"
#include "tests/png_build.hpp"
#include "tests/support.hpp"
#include "tests/texts.hpp"

namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::png_build::chunk;
using test::png_build::png_of;
using test::png_build::put32;
using test::png_build::stored;

constexpr std::uint32_t logo_width = 264;
constexpr std::uint32_t logo_height = 115;

Bytes ihdr(int colour, std::uint32_t width = logo_width, std::uint32_t height = logo_height, int depth = 8)
{
    return test::png_build::ihdr(colour, width, height, depth);
}

// A logo's rows of 8-bit samples, `channels` a pixel, filter 0: four colours in stripes.
Bytes rows(int channels)
{
    Bytes raw;
    for (std::uint32_t y = 0; y < logo_height; ++y) {
        raw.push_back(0);
        for (std::uint32_t x = 0; x < logo_width; ++x) {
            for (int c = 0; c < channels; ++c) {
                raw.push_back(static_cast<std::uint8_t>(channels == 1 ? (x / 8 + y / 8) % 4 : ((x / 8) % 4) * 70));
            }
        }
    }
    return raw;
}

const Bytes palette = chunk("PLTE", {0, 0, 0, 255, 255, 255, 200, 0, 0, 0, 0, 200});
const Bytes inverted = chunk("PLTE", {255, 255, 255, 0, 0, 0, 0, 0, 200, 200, 0, 0});
const Bytes indices = stored(rows(1));
const Bytes pixels = chunk("IDAT", indices);
const Bytes end = chunk("IEND", {});
const Bytes text = chunk("tEXt", {'a', 0, 'b'});

Bytes with_zlib(std::size_t at, std::uint8_t value)
{
    Bytes z = indices;
    z.at(at) = value;
    return png_of({ihdr(3), palette, chunk("IDAT", z), end});
}

struct Structure {
    std::string name;
    Bytes file;
    png::Fault fault;
    bool libpng_reads;   // pngtopam's verdict
    std::string detail;  // in bmp2lgo's line of standard error, when refused
};

using test::PrintTo;

const Bytes half_a(indices.begin(), indices.begin() + 100);
const Bytes half_b(indices.begin() + 100, indices.end());

const std::vector<Structure> structures = {
    {"Sound", png_of({ihdr(3), palette, pixels, end}), png::Fault::none, true, ""},
    {"PaletteAfterThePixels", png_of({ihdr(3), palette, pixels, inverted, end}), png::Fault::palette_after_data, false,
     "second palette (PLTE) after its pixels"},
    {"PaletteTwice", png_of({ihdr(3), palette, inverted, pixels, end}), png::Fault::palette_twice, false,
     "second palette (PLTE)"},
    {"SuggestedPaletteAfterThePixelsOfTrueColour", png_of({ihdr(2), chunk("IDAT", stored(rows(3))), palette, end}),
     png::Fault::none, true, ""},
    {"ImageDataSplitByAnotherChunk",
     png_of({ihdr(3), palette, chunk("IDAT", half_a), text, chunk("IDAT", half_b), end}), png::Fault::image_data_apart,
     false, "between its pixel data chunks (IDAT)"},
    {"ImageDataSplit", png_of({ihdr(3), palette, chunk("IDAT", half_a), chunk("IDAT", half_b), end}), png::Fault::none,
     true, ""},
    {"EmptyFirstImageData", png_of({ihdr(3), palette, chunk("IDAT", {}), pixels, end}), png::Fault::none, true, ""},
    {"EmptyImageDataBetween",
     png_of({ihdr(3), palette, chunk("IDAT", half_a), chunk("IDAT", {}), chunk("IDAT", half_b), end}), png::Fault::none,
     true, ""},
    {"EmptyImageDataAfterAnotherChunk", png_of({ihdr(3), palette, pixels, text, chunk("IDAT", {}), end}),
     png::Fault::none, true, ""},
    {"OnlyEmptyImageData", png_of({ihdr(3), palette, chunk("IDAT", {}), end}), png::Fault::bad_image_data, false,
     "do not decode to its rows"},
    {"WrongAdler", with_zlib(indices.size() - 1, static_cast<std::uint8_t>(indices.back() ^ 1)), png::Fault::bad_adler,
     false, "Adler-32"},
    {"NoAdler", png_of({ihdr(3), palette, chunk("IDAT", Bytes(indices.begin(), indices.end() - 4)), end}),
     png::Fault::bad_image_data, false, "do not decode to its rows"},
    {"WindowOf64KiB", png_of({ihdr(3), palette, chunk("IDAT", stored(rows(1), {0x88, 0x1C})), end}),
     png::Fault::bad_zlib_header, false, "zlib header"},
    {"WrongHeaderCheck", with_zlib(1, 0x02), png::Fault::bad_zlib_header, false, "zlib header"},
    {"PresetDictionary", png_of({ihdr(3), palette, chunk("IDAT", stored(rows(1), {0x78, 0x20})), end}),
     png::Fault::bad_zlib_header, false, "zlib header"},
    {"NotDeflate", png_of({ihdr(3), palette, chunk("IDAT", stored(rows(1), {0x79, 0x1A})), end}),
     png::Fault::bad_zlib_header, false, "zlib header"},
    {"ChunkTypeWithADigit", png_of({ihdr(3), palette, chunk("aB1d", {1}), pixels, end}), png::Fault::bad_chunk_type,
     false, "aB[31]d"},
    {"ChunkTypeWithABrace", png_of({ihdr(3), palette, chunk("aB{d", {1}), pixels, end}), png::Fault::bad_chunk_type,
     false, "aB[7B]d"},
    {"ChunkTypeWithDelete",
     png_of({ihdr(3), palette,
             chunk("aB\x7F"
                   "d",
                   {1}),
             pixels, end}),
     png::Fault::bad_chunk_type, false, "aB[7F]d"},
    {"ChunkTypeAfterThePixels", png_of({ihdr(3), palette, pixels, chunk("aB1d", {1}), end}), png::Fault::bad_chunk_type,
     false, "aB[31]d"},
    {"UnknownAncillaryChunk", png_of({ihdr(3), palette, chunk("abCd", {1}), pixels, end}), png::Fault::none, true, ""},
    // A second tRNS is passed over, as libpng passes over it: the first holds.
    {"TransparencyTwice", png_of({ihdr(3), palette, chunk("tRNS", {255, 255, 0}), chunk("tRNS", {0}), pixels, end}),
     png::Fault::none, true, ""},
    // libpng takes these with a warning and no transparency; they stay refused, with
    // the length the colour type needs.
    {"TransparencyLongerThanThePalette", png_of({ihdr(3), palette, chunk("tRNS", {0, 0, 0, 0, 0}), pixels, end}),
     png::Fault::transparency_length, true, "is 5 bytes long; of a palette of 4 colours it is at most 4"},
    {"GreyTransparencyOfOneByte", png_of({ihdr(0), chunk("tRNS", {0}), chunk("IDAT", stored(rows(1))), end}),
     png::Fault::transparency_length, true, "is 1 bytes long; of a grey picture it is 2"},
    {"RgbTransparencyOfTwoBytes", png_of({ihdr(2), chunk("tRNS", {0, 0}), chunk("IDAT", stored(rows(3))), end}),
     png::Fault::transparency_length, true, "is 2 bytes long; of an RGB picture it is 6"},
    {"TransparencyAfterThePixels", png_of({ihdr(3), palette, pixels, chunk("tRNS", {0}), end}),
     png::Fault::bad_transparency, true, "stands after the pixels (IDAT)"},
    // libpng passes over image data after another chunk once the stream has ended; it
    // is refused all the same, as the IDAT chunks must follow one another.
    {"ImageDataAfterTheStreamAndAnotherChunk", png_of({ihdr(3), palette, pixels, text, chunk("IDAT", {1, 2, 3}), end}),
     png::Fault::image_data_apart, true, "between its pixel data chunks (IDAT)"},
    // Data past the rows, inflated or not, is not read (libpng warns).
    {"MoreRowsThanThePicture",
     png_of({ihdr(3), palette,
             chunk("IDAT",
                   [] {
                       Bytes raw = rows(1);
                       raw.resize(raw.size() + 5000, 0);
                       return stored(raw);
                   }()),
             end}),
     png::Fault::none, true, ""},
    {"BytesAfterTheStream",
     png_of({ihdr(3), palette,
             chunk("IDAT",
                   [] {
                       Bytes z = indices;
                       z.insert(z.end(), {1, 2, 3, 4, 5});
                       return z;
                   }()),
             end}),
     png::Fault::none, true, ""},
};

png::Reader reader;

png::Fault read_all(const Bytes& file, Bytes* rgba = nullptr)
{
    png::MemoryFile memory{file};
    png::Header header;
    if (const png::Fault f = reader.begin(memory.source(), header); f != png::Fault::none) {
        return f;
    }
    if (const png::Fault f = reader.use_columns(header.width, header.height); f != png::Fault::none) {
        return f;
    }
    Bytes row(4 * std::size_t{header.width});
    for (std::uint32_t y = 0; y < header.height; ++y) {
        if (const png::Fault f = reader.next_row(row); f != png::Fault::none) {
            return f;
        }
        if (rgba != nullptr) {
            rgba->insert(rgba->end(), row.begin(), row.end());
        }
    }
    return reader.finish();
}

// Whether pngtopam reads the file, and what it reads as 8-bit RGBA (its PAM's samples).
bool libpng_reads(const test::TempDir& dir, const Bytes& file, Bytes* rgba = nullptr)
{
    test::write_file(dir / "libpng.png", file);
    const test::RunResult r =
        test::run("/bin/sh", {"-c", R"("$1" -alphapam libpng.png > libpng.pam)", "sh", NETPBM_PNGTOPAM}, dir.path());
    if (r.status == 0 && rgba != nullptr) {
        const Bytes pam = test::read_file(dir / "libpng.pam");
        const std::string head(pam.begin(), pam.end());
        const std::size_t at = head.find("ENDHDR\n") + 7;
        const bool grey = head.find("DEPTH 2") != std::string::npos;
        for (std::size_t i = at; i < pam.size(); i += grey ? 2 : 4) {
            if (grey) {
                rgba->insert(rgba->end(), {pam[i], pam[i], pam[i], pam[i + 1]});
            } else {
                rgba->insert(rgba->end(), pam.begin() + static_cast<std::ptrdiff_t>(i),
                             pam.begin() + static_cast<std::ptrdiff_t>(i + 4));
            }
        }
    }
    return r.status == 0;
}

class Structures : public testing::TestWithParam<Structure> {};

TEST_P(Structures, AreReadAsLibpngReadsThem)
{
    const Structure& s = GetParam();
    test::TempDir dir;
    EXPECT_EQ(libpng_reads(dir, s.file), s.libpng_reads) << "libpng's verdict";
    EXPECT_EQ(read_all(s.file), s.fault);
    // bmp2lgo takes the sound ones and refuses the others as damaged, naming what is wrong.
    test::write_file(dir / "logo.png", s.file);
    const test::RunResult r = test::run(BMP2LGO, {"logo.png"}, dir.path());
    if (s.fault == png::Fault::none) {
        EXPECT_EQ(r.output, test::message(texts::finished)) << r.errors;
    } else {
        EXPECT_EQ(r.output, test::message(texts::damaged) + test::message(texts::cannot_convert));
        EXPECT_NE(r.errors.find(s.detail), std::string::npos) << r.errors;
        EXPECT_FALSE(fs::exists(dir / "qel_sys4.lgo"));
    }
}

INSTANTIATE_TEST_SUITE_P(Png, Structures, testing::ValuesIn(structures), test::case_name);

// The first tRNS holds: index 0 stays opaque, index 2 is transparent.
TEST(Transparency, TheFirstOfTwoHolds)
{
    Bytes first;
    Bytes twice;
    ASSERT_EQ(read_all(png_of({ihdr(3), palette, chunk("tRNS", {255, 255, 0}), pixels, end}), &first),
              png::Fault::none);
    ASSERT_EQ(
        read_all(png_of({ihdr(3), palette, chunk("tRNS", {255, 255, 0}), chunk("tRNS", {0}), pixels, end}), &twice),
        png::Fault::none);
    EXPECT_EQ(twice, first);
    EXPECT_EQ(first.at(3), 255);
}

// Files whose first IDAT chunk is empty, on which stb_image's decoder passed a null
// pointer to memcpy: read as libpng reads them, with no runtime error under the
// sanitizers (the sanitize preset runs this).
TEST(EmptyFirstImageData, IsReadAsLibpngReadsIt)
{
    const fs::path folder = PNG_TESTDATA_DIR;
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    test::TempDir dir;
    int files = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        if (e.path().extension() != ".png") {
            continue;
        }
        ++files;
        const Bytes file = test::read_file(e.path());
        Bytes ours;
        Bytes theirs;
        const bool read = libpng_reads(dir, file, &theirs);
        const png::Fault fault = read_all(file, &ours);
        EXPECT_EQ(fault == png::Fault::none, read) << e.path() << " fault " << static_cast<int>(fault);
        if (read && fault == png::Fault::none) {
            EXPECT_EQ(ours, theirs) << e.path();
        }
    }
    EXPECT_GE(files, 10);
}

// The peak memory (kB) of `program` run on `picture` in `dir`, by /usr/bin/time.
long peak_kb(const test::TempDir& dir, const std::string& program, const std::string& picture)
{
    const test::RunResult r = test::run("/usr/bin/time", {"-f", "peak %M", program, picture}, dir.path());
    const std::size_t at = r.errors.rfind("peak ");
    return at == std::string::npos ? -1 : std::stol(r.errors.substr(at + 5));
}

// A 512 x 980 one-bit sheet whose IDAT is a zlib stream inflating to 64 MiB, padded
// behind the stream to 16 MiB: converted from its first rows (as libpng does) in no
// more memory than the same sheet without the bomb, whatever the padding holds.
TEST(ZlibBomb, PaddedInsideTheImageDataTakesNoMoreMemory)
{
    test::TempDir dir;
    constexpr std::uint32_t width = 512;
    constexpr std::uint32_t height = 980;
    const Bytes one_bit_palette = chunk("PLTE", {0, 0, 0, 255, 255, 255});
    Bytes raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        for (std::uint32_t x = 0; x < width / 8; ++x) {
            raw.push_back(y % 64 < 32 && x % 8 == 0 ? 0x0F : 0xFF);
        }
    }
    // The rows, then 64 MiB of zeros, in stored and fixed-Huffman blocks made here:
    // each fixed block repeats the last byte 258 at a time (length code 285, distance 1).
    const Bytes plain = stored(raw);
    Bytes bomb(plain.begin(), plain.end() - 4);
    bomb.at(2) = 0;  // the rows' block is not the last
    const std::size_t runs = (std::size_t{64} << 20) / 258;
    // A fixed block: BFINAL 1, BTYPE 01, then per run code 285 (11000101, 8 bits)
    // and distance code 0 (00000, 5 bits), then end of block (0000000, 7 bits).
    std::vector<bool> bits{true, true, false};
    for (std::size_t i = 0; i < runs; ++i) {
        for (const int b : {1, 1, 0, 0, 0, 1, 0, 1}) {
            bits.push_back(b != 0);
        }
        bits.insert(bits.end(), 5, false);
    }
    bits.insert(bits.end(), 7, false);
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        std::uint8_t byte = 0;
        for (std::size_t k = 0; k < 8 && i + k < bits.size(); ++k) {
            byte = static_cast<std::uint8_t>(byte | (bits[i + k] ? 1U : 0U) << k);
        }
        bomb.push_back(byte);
    }
    put32(bomb, 0);  // no matching Adler-32: it is never reached
    bomb.resize(std::size_t{16} << 20, 0xA5);
    const Bytes sheet = png_of({ihdr(3, width, height, 1), one_bit_palette, chunk("IDAT", stored(raw)), end});
    const Bytes padded = png_of({ihdr(3, width, height, 1), one_bit_palette, chunk("IDAT", bomb), end});
    test::write_file(dir / "sheet.png", sheet);
    test::write_file(dir / "bomb.png", padded);

    const long plain_kb = peak_kb(dir, BMP2ICN, "sheet.png");
    const test::RunResult plain_run = test::run(BMP2ICN, {"sheet.png"}, dir.path());
    const Bytes plain_icons = test::read_file(dir / "qel_sys2.icn");
    const long bomb_kb = peak_kb(dir, BMP2ICN, "bomb.png");
    const test::RunResult bomb_run = test::run(BMP2ICN, {"bomb.png"}, dir.path());
    ASSERT_GT(plain_kb, 0);
    EXPECT_EQ(bomb_run.output, plain_run.output) << bomb_run.errors;
    EXPECT_EQ(test::read_file(dir / "qel_sys2.icn"), plain_icons);
    EXPECT_LT(bomb_kb, plain_kb + 1024) << "the bomb's peak " << bomb_kb << " kB, the sheet's " << plain_kb << " kB";
}

}  // namespace
