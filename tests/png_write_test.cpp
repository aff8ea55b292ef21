// icn2bmp and lgo2bmp writing a PNG when the picture's name ends in .png, in any
// letter case: the same pixels as the BMP they write, as netpbm reads both
// (pngtopam with libpng, bmptopnm), in a file ImageMagick and Pillow open as a
// palette picture; and never over a file that is no picture.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "files/host_files.hpp"
#include "png/png_write.hpp"
#include "tests/cases.hpp"
#include "tests/file_layouts.hpp"
#include "tests/support.hpp"
#include "tests/texts.hpp"

namespace {

using test::Bytes;

struct Drawing {
    std::string name;
    std::string forward;   // makes the host files of the example
    std::string example;   // in examples/
    std::string reverse;   // draws them back
    std::string picture;   // the PNG's name
    std::string identify;  // what ImageMagick says of the PNG: size, depth, colours used
};

using test::PrintTo;

const Drawing drawings[] = {
    {"Sheet", BMP2ICN, "icons.bmp", ICN2BMP, "sheet.png", "512x544 8-bit 3c"},
    {"SheetUpperCase", BMP2ICN, "icons.bmp", ICN2BMP, "SHEET.PNG", "512x544 8-bit 3c"},
    {"Logo", BMP2LGO, "logo.bmp", LGO2BMP, "logo.Png", "264x115 8-bit 16c"},
};

class Drawn : public testing::TestWithParam<Drawing> {};

// The netpbm file a command prints, run with the file's name as $1.
Bytes netpbm_of(const test::TempDir& dir, const std::string& tool, const std::string& file)
{
    const test::RunResult r = test::run("/bin/sh", {"-c", R"("$1" "$2" 2>/dev/null)", "sh", tool, file}, dir.path());
    EXPECT_EQ(r.status, 0);
    return {r.output.begin(), r.output.end()};
}

TEST_P(Drawn, HoldsTheBmpsPixels)
{
    const Drawing& d = GetParam();
    test::TempDir dir;
    ASSERT_EQ(test::run(d.forward, {EXAMPLES_DIR "/" + d.example}, dir.path()).output, test::message(texts::finished));
    ASSERT_EQ(test::run(d.reverse, {"picture.bmp"}, dir.path()).output, test::message(texts::finished));
    const test::RunResult r = test::run(d.reverse, {d.picture}, dir.path());
    EXPECT_EQ(r.output, test::message(texts::finished));
    EXPECT_EQ(r.errors, "");

    const Bytes png = netpbm_of(dir, NETPBM_PNGTOPAM, d.picture);
    EXPECT_FALSE(png.empty());
    EXPECT_EQ(png, netpbm_of(dir, NETPBM_BMPTOPNM, "picture.bmp"));

    const test::RunResult identified =
        test::run("/bin/sh", {"-c", R"("$1" -format "%wx%h %z-bit %kc" "$2")", "sh", IMAGEMAGICK_IDENTIFY, d.picture},
                  dir.path());
    EXPECT_EQ(identified.output, d.identify) << identified.errors;
    const test::RunResult opened = test::run(
        "/bin/sh",
        {"-c",
         R"("$1" -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); print(im.mode)' "$2")",
         "sh", PILLOW_PYTHON, d.picture},
        dir.path());
    EXPECT_EQ(opened.output, "P\n") << opened.errors;
}

INSTANTIATE_TEST_SUITE_P(Reverse, Drawn, testing::ValuesIn(drawings), test::case_name);

// A file named .png that is no picture stays as it was, as one named .bmp does.
TEST(DrawnOverAFile, ThatIsNoPictureIsRefused)
{
    test::TempDir dir;
    ASSERT_EQ(test::run(BMP2LGO, {EXAMPLES_DIR "/logo.bmp"}, dir.path()).output, test::message(texts::finished));
    const Bytes notes{'n', 'o', 't', 'e', 's', '\n'};
    test::write_file(dir / "notes.png", notes);
    const test::RunResult r = test::run(LGO2BMP, {"notes.png"}, dir.path());
    EXPECT_EQ(r.output, test::message(texts::name_a_bmp_output) + test::message(texts::cannot_convert));
    EXPECT_EQ(test::read_file(dir / "notes.png"), notes);
}

// The PNG's bytes as the programs have always written them (the rows stored behind
// filter byte 0 in stored blocks of at most 65535 bytes, four of the sheet's rows cut
// by a block's header, the PLTE of every colour the picture's table holds):
// SHA-256 sums of the files an earlier build wrote from the same host files.
struct Written {
    std::string name;
    std::string reverse;
    test::Bytes (*system_icons)();  // null for a logo
    test::Bytes (*boot_icons)();
    test::Bytes (*logo)();
    std::string sha256;
};

const Written written[] = {
    {"SheetOfNoise", ICN2BMP, [] { return test::random_bytes(32768, 1); }, [] { return test::random_bytes(1024, 2); },
     nullptr, "1db52ed0e14443225785214c1cbf0bef63a0154eaef494628c8e4e5ade72408d"},
    {"SheetOfOtherNoise", ICN2BMP, [] { return test::random_bytes(32768, 7); },
     [] { return test::random_bytes(1024, 8); }, nullptr,
     "e096cfd63ef4389b46f78f12540f954d20caaaf3df20683d72e26429b5df69d8"},
    {"SheetAllInk", ICN2BMP, [] { return Bytes(32768, 0xFF); }, [] { return Bytes(1024, 0xFF); }, nullptr,
     "131107cf391e740fe3a04002feff292064246c5a866786da88e08fa9cfb1c63d"},
    {"SheetAllPaper", ICN2BMP, [] { return Bytes(32768, 0); }, [] { return Bytes(1024, 0); }, nullptr,
     "1dff5a193f825fc5f6cc794025cf49ab5db4ad4b7bf551af8f7bd2566a1420f2"},
    {"LogoOfNoise", LGO2BMP, nullptr, nullptr, [] { return test::random_logo(3); },
     "5e607a230096610686f1929ecb0a0fc3e625d6243e35b917f73f0d6e0978e68c"},
    {"LogoOfOtherNoise", LGO2BMP, nullptr, nullptr, [] { return test::random_logo(11); },
     "629784450f6fc22c18759d43f2b46762af6cefe0723329c10df4de1a2c04c085"},
};

class WrittenPng : public testing::TestWithParam<Written> {};

TEST_P(WrittenPng, KeepsItsBytes)
{
    const Written& w = GetParam();
    test::TempDir dir;
    if (w.system_icons != nullptr) {
        test::write_file(dir / host_files::system_icons, w.system_icons());
        test::write_file(dir / host_files::boot_icons, w.boot_icons());
    } else {
        test::write_file(dir / host_files::logo, w.logo());
    }
    const test::RunResult r = test::run(w.reverse, {"drawn.png"}, dir.path());
    ASSERT_EQ(r.output, test::message(texts::finished)) << r.errors;
    const test::RunResult sum = test::run("/bin/sh", {"-c", R"(sha256sum drawn.png | cut -c1-64)"}, dir.path());
    EXPECT_EQ(sum.output, w.sha256 + "\n");
}

INSTANTIATE_TEST_SUITE_P(Reverse, WrittenPng, testing::ValuesIn(written), test::case_name);

// A palette picture of every depth drawn row by row into its PNG, read back by zlib:
// each chunk's CRC, the stream inflated whole (its Adler-32 checked by zlib), each
// row behind filter byte 0 holding the pixels drawn, wherever a block's header cuts it.
struct Drawable {
    std::string name;
    int width;
    int height;
    int bit_count;
};

const Drawable drawables[] = {
    {"Sheet", 512, 544, 8},
    {"Logo", 264, 115, 4},
    {"WideRowsCutOften", 1021, 300, 8},
    {"OneBit", 8000, 40, 1},
    {"TwoBitsPartByte", 301, 700, 2},
    {"OneRow", 3, 1, 4},
};

class PaletteFile : public testing::TestWithParam<Drawable> {};

std::uint32_t be32_at(const Bytes& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

unsigned index_at(int x, int y, int bit_count)
{
    return static_cast<unsigned>(x * 7 + y * 3 + x * y) % (1U << static_cast<unsigned>(bit_count));
}

TEST_P(PaletteFile, IsReadBackByZlib)
{
    const Drawable& d = GetParam();
    const int colours = 1 << d.bit_count;
    Bytes out(png::palette_file_size(d.width, d.height, d.bit_count, colours), 0xEE);
    png::PaletteFile file(out, d.width, d.height, d.bit_count, colours);
    for (int i = 0; i < colours; ++i) {
        file.colour(i, static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
                    static_cast<unsigned char>(3 * i));
    }
    const std::size_t stored = png::row_bytes(d.width, d.bit_count);
    const auto per_byte = static_cast<unsigned>(8 / d.bit_count);
    const auto packed = [&](int y, std::size_t k) {
        unsigned byte = 0;
        for (unsigned i = 0; i < per_byte; ++i) {
            const int x = static_cast<int>(k * per_byte + i);
            byte = byte << static_cast<unsigned>(d.bit_count) | (x < d.width ? index_at(x, y, d.bit_count) : 0U);
        }
        return static_cast<unsigned char>(byte);
    };
    for (int y = 0; y < d.height; ++y) {
        unsigned char* row = file.row(y);
        for (std::size_t k = 0; k < stored; ++k) {
            row[k] = packed(y, k);
        }
        file.row_done(y);
    }
    ASSERT_EQ(file.finish(), out.size());

    const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_EQ(Bytes(out.begin(), out.begin() + 8), signature);
    std::vector<std::string> types;
    Bytes idat;
    Bytes plte;
    for (std::size_t at = 8; at + 12 <= out.size();) {
        const std::uint32_t length = be32_at(out, at);
        ASSERT_LE(at + 12 + length, out.size());
        types.emplace_back(out.begin() + static_cast<long>(at + 4), out.begin() + static_cast<long>(at + 8));
        const uLong crc = crc32(0, out.data() + at + 4, length + 4);
        EXPECT_EQ(be32_at(out, at + 8 + length), crc) << types.back();
        const Bytes data(out.begin() + static_cast<long>(at + 8), out.begin() + static_cast<long>(at + 8 + length));
        if (types.back() == "IDAT") {
            idat = data;
        } else if (types.back() == "PLTE") {
            plte = data;
        }
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
    ASSERT_EQ(plte.size(), 3U * static_cast<unsigned>(colours));
    for (int i = 0; i < colours; ++i) {
        const auto u = static_cast<unsigned>(i);
        EXPECT_EQ(plte[3 * u], u & 0xFF);
        EXPECT_EQ(plte[3 * u + 1], (255 - u) & 0xFF);
        EXPECT_EQ(plte[3 * u + 2], (3 * u) & 0xFF);
    }

    Bytes raw((1 + stored) * static_cast<std::size_t>(d.height) + 1);
    uLongf raw_size = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &raw_size, idat.data(), idat.size()), Z_OK);
    ASSERT_EQ(raw_size, raw.size() - 1);
    for (int y = 0; y < d.height; ++y) {
        const std::size_t at = (1 + stored) * static_cast<std::size_t>(y);
        ASSERT_EQ(raw[at], 0) << y;
        for (std::size_t k = 0; k < stored; ++k) {
            ASSERT_EQ(raw[at + 1 + k], packed(y, k)) << "row " << y << ", byte " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Png, PaletteFile, testing::ValuesIn(drawables), test::case_name);

}  // namespace
