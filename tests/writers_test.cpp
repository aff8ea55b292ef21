// Pictures saved by real writers of BMP files: ImageMagick, GraphicsMagick, netpbm,
// Pillow and ffmpeg, each the way its users save, from pictures of 2, 16, 40 and 300
// colours.  The writers choose the depth and the coding themselves (1, 4 or 8 bits,
// RLE8; 16, 24 or 32 bits true colour); a colour-index file's own colour table tells
// which index every pixel got, a true-colour file's pixels their colour, and both
// programs' files are checked against the per-pixel layout.  Then the round trip:
// the pictures icn2bmp and lgo2bmp draw, saved in true colour, convert back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/bmp_model.hpp"
#include "tests/cases.hpp"
#include "tests/file_layouts.hpp"
#include "tests/texts.hpp"

namespace {

namespace fs = std::filesystem;
using test::Bytes;

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Black first; two colours are black and white, more are all different.
std::vector<Rgb> colours(unsigned count)
{
    std::vector<Rgb> c{{0, 0, 0}};
    if (count == 2) {
        c.push_back({255, 255, 255});
        return c;
    }
    for (unsigned i = 1; i < count; ++i) {
        c.push_back({static_cast<std::uint8_t>(i * 6), static_cast<std::uint8_t>(255 - i * 5),
                     static_cast<std::uint8_t>(i * 91 % 256)});
    }
    return c;
}

unsigned sheet_index(int x, int y, unsigned count)
{
    return static_cast<unsigned>(x * 7 + y * 3 + x * y / 5) % count;
}

unsigned logo_index(int x, int y, unsigned count)
{
    return static_cast<unsigned>(x / 3 + y + x * y / 17) % count;
}

struct Source {
    int width, height;
    unsigned count;
    unsigned (*index)(int, int, unsigned);

    Rgb colour(int x, int y) const { return colours(count).at(index(x, y, count)); }
};

// A binary PPM of the source picture.
Bytes ppm(const Source& source)
{
    const std::string head = "P6 " + std::to_string(source.width) + " " + std::to_string(source.height) + " 255\n";
    Bytes bytes(head.begin(), head.end());
    const std::vector<Rgb> palette = colours(source.count);
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const Rgb c = palette.at(source.index(x, y, source.count));
            bytes.insert(bytes.end(), {c.r, c.g, c.b});
        }
    }
    return bytes;
}

// The colour-table entries a file holds between its information header and bfOffBits.
std::vector<test::Colour> colour_table(const Bytes& file)
{
    std::vector<test::Colour> table;
    const std::size_t off_bits = test::le(file, 10, 4);
    for (std::size_t at = 14 + test::le(file, 14, 4); at + 4 <= off_bits; at += 4) {
        table.push_back({file.at(at), file.at(at + 1), file.at(at + 2), file.at(at + 3)});
    }
    return table;
}

// Which index of the file's colour table a source pixel got: the first entry of its colour.
std::function<unsigned(int, int)> indices_in(const Bytes& file, const Source& source)
{
    const std::vector<test::Colour> table = colour_table(file);
    return [table, source](int x, int y) {
        const Rgb want = source.colour(x, y);
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table[i].red == want.r && table[i].green == want.g && table[i].blue == want.b) {
                return static_cast<unsigned>(i);
            }
        }
        ADD_FAILURE() << "colour of pixel (" << x << ", " << y << ") not in the colour table";
        return 0U;
    };
}

// The colour a true-colour file stores at (x, y), y from the top: each channel's field
// by the file's masks (at file offsets 54, 58, 62 with bit fields, else the defaults)
// scaled to 8 bits as round(v x 255 / (2^n - 1)).
Rgb stored_colour(const Bytes& file, int x, int y)
{
    const auto bits = static_cast<unsigned>(test::le(file, 28, 2));
    const auto height = static_cast<std::int32_t>(test::le(file, 22, 4));
    const auto width = static_cast<long>(test::le(file, 18, 4));
    std::vector<std::uint32_t> masks{0xFF0000, 0xFF00, 0xFF};
    if (test::le(file, 30, 4) == 3 || test::le(file, 30, 4) == 6) {
        masks = {test::le(file, 54, 4), test::le(file, 58, 4), test::le(file, 62, 4)};
    } else if (bits == 16) {
        masks = {0x7C00, 0x03E0, 0x001F};
    }
    const long row = height < 0 ? y : height - 1 - y;
    const std::size_t at = test::le(file, 10, 4) +
                           static_cast<std::size_t>(row) * test::stride(width, static_cast<int>(bits)) +
                           static_cast<std::size_t>(x) * bits / 8;
    const std::uint32_t pixel = test::le(file, at, static_cast<int>(bits / 8));
    std::uint8_t c[3];
    for (int i = 0; i < 3; ++i) {
        unsigned shift = 0;
        while ((masks[static_cast<std::size_t>(i)] >> shift & 1U) == 0) {
            ++shift;
        }
        const std::uint64_t top = masks[static_cast<std::size_t>(i)] >> shift;
        const std::uint64_t v = (pixel & masks[static_cast<std::size_t>(i)]) >> shift;
        c[i] = static_cast<std::uint8_t>((v * 510 + top) / (2 * top));
    }
    return {c[0], c[1], c[2]};
}

// Whether the writer made the source's background (its second colour) transparent.
bool makes_transparent(const std::string& writer)
{
    return writer.find("Transparent") != std::string::npos;
}

// The colour a pixel shows on paper: the file's, or white where the writer made it
// transparent.
Rgb shown_colour(const Bytes& file, const Source& source, bool transparent, int x, int y)
{
    if (transparent && source.index(x, y, source.count) == 1) {
        return {255, 255, 255};
    }
    return stored_colour(file, x, y);
}

// Ink where 299 R + 587 G + 114 B is below 128 000.
bool is_dark(const Rgb& c)
{
    return 299 * c.r + 587 * c.g + 114 * c.b < 128000;
}

// A true-colour logo's file: the source's colours numbered by first appearance from
// the top left, each entry the colour the file shows there, black past the last.
Bytes expected_true_colour_logo(const Bytes& file, const Source& source, bool transparent)
{
    std::vector<Rgb> seen;
    std::vector<test::Colour> palette;
    std::vector<unsigned> number(static_cast<std::size_t>(source.width * source.height));
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const Rgb c = source.colour(x, y);
            std::size_t n = 0;
            while (n < seen.size() && !(seen[n] == c)) {
                ++n;
            }
            if (n == seen.size()) {
                seen.push_back(c);
                const Rgb stored = shown_colour(file, source, transparent, x, y);
                palette.push_back({stored.b, stored.g, stored.r, 0});
            }
            number[static_cast<std::size_t>(y * source.width + x)] = static_cast<unsigned>(n);
        }
    }
    return test::expected_logo(
        [number, &source](int x, int y) { return number[static_cast<std::size_t>(y * source.width + x)]; }, palette);
}

// A writer's recipe: a shell command, with the writer's path as $1 and the source's
// background colour (its second) as $2, that turns source.ppm into picture.bmp in
// the current directory.
struct Writer {
    std::string name;
    std::string tool;  // empty when the writer is not installed
    std::string command;
};

const Writer writers[] = {
    {"ImageMagick", IMAGEMAGICK_CONVERT, R"("$1" source.ppm -type Palette picture.bmp)"},
    {"ImageMagickBmp3", IMAGEMAGICK_CONVERT, R"("$1" source.ppm -type Palette BMP3:picture.bmp)"},
    {"ImageMagickUncompressed", IMAGEMAGICK_CONVERT, R"("$1" source.ppm -type Palette -compress None picture.bmp)"},
    {"ImageMagickRle", IMAGEMAGICK_CONVERT, R"("$1" source.ppm -type Palette -compress RLE BMP3:picture.bmp)"},
    {"GraphicsMagick", GRAPHICSMAGICK_GM, R"("$1" convert source.ppm -type Palette picture.bmp)"},
    {"GraphicsMagickUncompressed", GRAPHICSMAGICK_GM,
     R"("$1" convert source.ppm -type Palette -compress None picture.bmp)"},
    {"Netpbm", NETPBM_PPMTOBMP, R"("$1" source.ppm > picture.bmp)"},
    {"Pillow", PILLOW_PYTHON,
     R"("$1" -c 'from PIL import Image; Image.open("source.ppm").convert("P", palette=Image.Palette.ADAPTIVE, colors=256).save("picture.bmp")')"},
    {"PillowOneBit", PILLOW_PYTHON,
     R"("$1" -c 'from PIL import Image; Image.open("source.ppm").convert("1", dither=Image.Dither.NONE).save("picture.bmp")')"},
    // True colour: what the writers save when not told to make a palette.
    {"ImageMagickTrueColour", IMAGEMAGICK_CONVERT, R"("$1" source.ppm picture.bmp)"},
    {"ImageMagickTransparent", IMAGEMAGICK_CONVERT, R"("$1" source.ppm -transparent "$2" picture.bmp)"},
    {"GraphicsMagickTrueColour", GRAPHICSMAGICK_GM, R"("$1" convert source.ppm picture.bmp)"},
    {"GraphicsMagickTransparent", GRAPHICSMAGICK_GM, R"("$1" convert source.ppm -transparent "$2" picture.bmp)"},
    {"PillowRgb", PILLOW_PYTHON, R"("$1" -c 'from PIL import Image; Image.open("source.ppm").save("picture.bmp")')"},
    {"PillowRgba", PILLOW_PYTHON,
     R"("$1" -c 'from PIL import Image; Image.open("source.ppm").convert("RGBA").save("picture.bmp")')"},
    {"FfmpegBgr24", FFMPEG, R"("$1" -loglevel error -i source.ppm -pix_fmt bgr24 picture.bmp)"},
    {"FfmpegBgra", FFMPEG, R"("$1" -loglevel error -i source.ppm -pix_fmt bgra picture.bmp)"},
    // Fewer bits a channel: without these flags the scaler dithers, and black is no longer black.
    {"FfmpegRgb565", FFMPEG,
     R"("$1" -loglevel error -i source.ppm -sws_flags neighbor+full_chroma_int+accurate_rnd -sws_dither none -pix_fmt rgb565 picture.bmp)"},
    {"FfmpegRgb555", FFMPEG,
     R"("$1" -loglevel error -i source.ppm -sws_flags neighbor+full_chroma_int+accurate_rnd -sws_dither none -pix_fmt rgb555 picture.bmp)"},
};

// What each writer makes of each source: the depth and biCompression it chose.
struct Case {
    std::string name;
    Writer writer;
    bool logo;
    unsigned count;
    std::uint16_t bit_count;
    std::uint32_t compression;
};

using test::PrintTo;

std::vector<Case> cases()
{
    struct Chosen {
        const char* writer;
        unsigned count;
        std::uint16_t bit_count;
        std::uint32_t compression;
    };
    // The forms the writers of this system choose; a change here means a writer
    // changed and the recipes in the README want looking at.
    const Chosen chosen[] = {
        {"ImageMagick", 2, 1, 0},
        {"ImageMagick", 16, 4, 0},
        {"ImageMagick", 40, 8, 1},
        {"ImageMagickBmp3", 2, 1, 0},
        {"ImageMagickBmp3", 16, 4, 0},
        {"ImageMagickBmp3", 40, 8, 1},
        {"ImageMagickUncompressed", 2, 1, 0},
        {"ImageMagickUncompressed", 16, 4, 0},
        {"ImageMagickUncompressed", 40, 8, 0},
        {"ImageMagickRle", 2, 8, 1},
        {"ImageMagickRle", 16, 8, 1},
        {"ImageMagickRle", 40, 8, 1},
        {"GraphicsMagick", 2, 1, 0},
        {"GraphicsMagick", 16, 4, 0},
        {"GraphicsMagick", 40, 8, 1},
        {"GraphicsMagickUncompressed", 40, 8, 0},
        {"Netpbm", 2, 1, 0},
        {"Netpbm", 16, 4, 0},
        {"Netpbm", 40, 8, 0},
        {"Pillow", 2, 8, 0},
        {"Pillow", 16, 8, 0},
        {"Pillow", 40, 8, 0},
        {"PillowOneBit", 2, 1, 0},
        {"ImageMagickTrueColour", 2, 24, 0},
        {"ImageMagickTrueColour", 16, 24, 0},
        {"ImageMagickTransparent", 2, 32, 3},
        {"ImageMagickTransparent", 16, 32, 3},
        {"GraphicsMagickTrueColour", 16, 24, 0},
        {"GraphicsMagickTransparent", 16, 32, 3},
        {"PillowRgb", 16, 24, 0},
        {"PillowRgba", 16, 32, 0},
        {"Netpbm", 300, 24, 0},
        {"FfmpegBgr24", 16, 24, 0},
        {"FfmpegBgra", 16, 32, 0},
        {"FfmpegRgb565", 16, 16, 3},
        {"FfmpegRgb555", 16, 16, 0},
    };
    std::vector<Case> all;
    for (const Chosen& c : chosen) {
        for (const Writer& w : writers) {
            if (w.name != c.writer || w.tool.empty()) {
                continue;
            }
            const std::string colours_name = "Colours" + std::to_string(c.count);
            all.push_back({w.name + "Sheet" + colours_name, w, false, c.count, c.bit_count, c.compression});
            if (c.count <= 16 && (c.bit_count <= 8 || c.count > 2)) {
                all.push_back({w.name + "Logo" + colours_name, w, true, c.count, c.bit_count, c.compression});
            }
        }
    }
    return all;
}

class Written : public testing::TestWithParam<Case> {};

TEST_P(Written, ConvertsExactly)
{
    const Case& c = GetParam();
    const Source source = c.logo ? Source{264, 115, c.count, logo_index} : Source{512, 544, c.count, sheet_index};
    test::TempDir dir;
    test::write_file(dir / "source.ppm", ppm(source));
    const Rgb background = colours(c.count).at(1);
    const std::string background_name = "rgb(" + std::to_string(background.r) + "," + std::to_string(background.g) +
                                        "," + std::to_string(background.b) + ")";
    const test::RunResult made =
        test::run("/bin/sh", {"-c", c.writer.command, "sh", c.writer.tool, background_name}, dir.path());
    ASSERT_EQ(made.status, 0) << made.output;
    const Bytes file = test::read_file(dir / "picture.bmp");
    ASSERT_EQ(test::le(file, 28, 2), c.bit_count);
    ASSERT_EQ(test::le(file, 30, 4), c.compression);

    const test::RunResult r = test::run(c.logo ? BMP2LGO : BMP2ICN, {"picture.bmp"}, dir.path());

    EXPECT_EQ(r.output, test::message(texts::finished));
    if (c.bit_count > 8) {
        // Colours darker than mid-grey are the ink.
        const bool transparent = makes_transparent(c.writer.name);
        if (c.logo) {
            EXPECT_EQ(test::read_file(dir / "qel_sys4.lgo"), expected_true_colour_logo(file, source, transparent));
        } else {
            const test::IconFiles want = test::expected_icon_files(
                [&](int x, int y) { return is_dark(shown_colour(file, source, transparent, x, y)) ? 0U : 1U; }, 544);
            EXPECT_EQ(test::read_file(dir / "qel_sys2.icn"), want.system_icon);
            EXPECT_EQ(test::read_file(dir / "qel_sys5.ic2"), want.boot_icon);
        }
        return;
    }
    const std::function<unsigned(int, int)> index = indices_in(file, source);
    if (c.logo) {
        std::vector<test::Colour> table = colour_table(file);
        table.resize(16, {0, 0, 0, 0});
        EXPECT_EQ(test::read_file(dir / "qel_sys4.lgo"), test::expected_logo(index, table));
    } else {
        const test::IconFiles want = test::expected_icon_files(index, 544);
        EXPECT_EQ(test::read_file(dir / "qel_sys2.icn"), want.system_icon);
        EXPECT_EQ(test::read_file(dir / "qel_sys5.ic2"), want.boot_icon);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, Written, testing::ValuesIn(cases()), test::case_name);

// The pictures icn2bmp and lgo2bmp draw, saved by ImageMagick in true colour, convert
// back to the same host files; the logo's colours may be numbered otherwise (in the
// order they first appear), so the pictures the two logo files draw are compared.
class RoundTrip : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::string(IMAGEMAGICK_CONVERT).empty()) {
            GTEST_SKIP() << "ImageMagick is not installed";
        }
    }

    // drawn.bmp saved as 24-bit true.bmp.
    void save_true_colour()
    {
        const test::RunResult made =
            test::run("/bin/sh", {"-c", R"("$1" drawn.bmp -type TrueColor BMP3:true.bmp)", "sh", IMAGEMAGICK_CONVERT},
                      dir.path());
        ASSERT_EQ(made.status, 0) << made.output;
        ASSERT_EQ(test::le(test::read_file(dir / "true.bmp"), 28, 2), 24U);
    }

    test::TempDir dir;
    const std::string finished = test::message(texts::finished);
};

TEST_F(RoundTrip, IconFilesComeBackFromTrueColour)
{
    const Bytes system_icon = test::random_bytes(32768, 11);
    const Bytes boot_icon = test::random_bytes(1024, 12);
    test::write_file(dir / "qel_sys2.icn", system_icon);
    test::write_file(dir / "qel_sys5.ic2", boot_icon);
    ASSERT_EQ(test::run(ICN2BMP, {"drawn.bmp"}, dir.path()).output, finished);
    save_true_colour();
    fs::remove(dir / "qel_sys2.icn");
    fs::remove(dir / "qel_sys5.ic2");

    ASSERT_EQ(test::run(BMP2ICN, {"true.bmp"}, dir.path()).output, finished);
    EXPECT_EQ(test::read_file(dir / "qel_sys2.icn"), system_icon);
    EXPECT_EQ(test::read_file(dir / "qel_sys5.ic2"), boot_icon);
}

TEST_F(RoundTrip, LogoComesBackFromTrueColourAsTheSamePicture)
{
    test::write_file(dir / "qel_sys4.lgo", test::random_logo(13));
    ASSERT_EQ(test::run(LGO2BMP, {"drawn.bmp"}, dir.path()).output, finished);
    const Bytes before = test::read_file(dir / "drawn.bmp");
    save_true_colour();

    ASSERT_EQ(test::run(BMP2LGO, {"true.bmp"}, dir.path()).output, finished);
    ASSERT_EQ(test::run(LGO2BMP, {"again.bmp"}, dir.path()).output, finished);
    const std::optional<test::Picture> first = test::read_picture(before);
    const std::optional<test::Picture> second = test::read_picture(test::read_file(dir / "again.bmp"));
    ASSERT_TRUE(first && second);
    for (int y = 0; y < 115; ++y) {
        for (int x = 0; x < 264; ++x) {
            const test::Colour a = first->colour_table.at(first->at(x, y));
            const test::Colour b = second->colour_table.at(second->at(x, y));
            ASSERT_TRUE(a.red == b.red && a.green == b.green && a.blue == b.blue) << x << ", " << y;
        }
    }
}

// Anti-aliased drawing as ImageMagick and Pillow save it: in true colour, in an
// adaptive palette read by brightness with --threshold, with a transparent background,
// and after a JPEG.  The writer writes the picture's own pixels beside it (source.rgba,
// 8 bits of red, green, blue and alpha each); the ink is where, laid on white as
// (c a + 255 (255 - a) + 127) / 255, 299 R + 587 G + 114 B is below 128 000.
struct Drawn {
    std::string name;
    std::string tool;     // empty when the writer is not installed
    std::string command;  // $1 the writer
    std::vector<std::string> options;
};

const std::string shapes = R"(-fill '#111111' -stroke black -strokewidth 3 -draw "circle 100,300 160,340" )"
                           R"(-fill none -stroke '#606060' -draw "line 10,10 500,90" -stroke '#202020' )"
                           R"(-draw "ellipse 300,450 120,40 0,360")";

// Pillow: shapes and text drawn at twice the size and scaled down, which smooths their
// edges; `{}` is how the picture is turned into the one saved.
std::string pillow(const std::string& background, const std::string& turn)
{
    return R"("$1" -c 'from PIL import Image, ImageDraw
big = Image.new("RGBA", (1024, 1088), )" +
           background + R"()
d = ImageDraw.Draw(big)
d.ellipse((100, 400, 400, 700), fill="#111111")
d.line((20, 20, 1000, 200), fill="#404040", width=9)
d.text((600, 600), "Ink 123", fill="black")
picture = big.resize((512, 544), Image.LANCZOS))" +
           turn + R"(
open("source.rgba", "wb").write(picture.convert("RGBA").tobytes())
picture.save("picture.bmp")')";
}

const Drawn drawn[] = {
    {"PillowTrueColour", PILLOW_PYTHON, pillow(R"("white")", R"(.convert("RGB"))"), {}},
    {"PillowAdaptivePalette",
     PILLOW_PYTHON,
     pillow(R"("white")", R"(.convert("RGB").convert("P", palette=Image.Palette.ADAPTIVE, colors=32))"),
     {"--threshold", "128"}},
    {"PillowTransparent", PILLOW_PYTHON, pillow("(255, 255, 255, 0)", ""), {}},
    {"PillowFromJpeg",
     PILLOW_PYTHON,
     pillow(R"("white")", R"(.convert("RGB")
picture.save("picture.jpg", quality=60)
picture = Image.open("picture.jpg"))"),
     {}},
    {"TrueColour",
     IMAGEMAGICK_CONVERT,
     R"("$1" -size 512x544 xc:white )" + shapes +
         R"( -type TrueColor -depth 8 -write RGBA:source.rgba BMP3:picture.bmp)",
     {}},
    {"AdaptivePalette",
     IMAGEMAGICK_CONVERT,
     R"("$1" -size 512x544 xc:white )" + shapes +
         R"( -colors 40 -type Palette -depth 8 -write RGBA:source.rgba BMP3:picture.bmp)",
     {"--threshold", "128"}},
    {"Transparent",
     IMAGEMAGICK_CONVERT,
     R"("$1" -size 512x544 xc:none )" + shapes +
         R"( -type TrueColorAlpha -depth 8 -write RGBA:source.rgba picture.bmp)",
     {}},
    {"FromJpeg",
     IMAGEMAGICK_CONVERT,
     R"("$1" -size 512x544 xc:white )" + shapes +
         R"( -quality 60 picture.jpg && "$1" picture.jpg -depth 8 -write RGBA:source.rgba BMP3:picture.bmp)",
     {}},
};

class AntiAliased : public testing::TestWithParam<Drawn> {};

TEST_P(AntiAliased, IsInkByBrightness)
{
    const Drawn& d = GetParam();
    if (d.tool.empty()) {
        GTEST_SKIP() << "the writer is not installed";
    }
    test::TempDir dir;
    const test::RunResult made = test::run("/bin/sh", {"-c", d.command, "sh", d.tool}, dir.path());
    ASSERT_EQ(made.status, 0) << made.output << made.errors;
    const Bytes rgba = test::read_file(dir / "source.rgba");
    ASSERT_EQ(rgba.size(), 512U * 544U * 4U);
    std::vector<std::string> args = d.options;
    args.push_back("picture.bmp");
    const test::RunResult r = test::run(BMP2ICN, args, dir.path());
    EXPECT_EQ(r.output, test::message(texts::finished));
    const auto laid = [](unsigned c, unsigned a) { return (c * a + 255 * (255 - a) + 127) / 255; };
    const test::IconFiles want = test::expected_icon_files(
        [&](int x, int y) {
            const std::uint8_t* p = &rgba[static_cast<std::size_t>(y * 512 + x) * 4];
            const unsigned luma = 299 * laid(p[0], p[3]) + 587 * laid(p[1], p[3]) + 114 * laid(p[2], p[3]);
            return luma < 128000 ? 0U : 1U;
        },
        544);
    EXPECT_EQ(test::read_file(dir / "qel_sys2.icn"), want.system_icon);
    EXPECT_EQ(test::read_file(dir / "qel_sys5.ic2"), want.boot_icon);
    EXPECT_NE(r.errors.find("note: "), std::string::npos) << r.errors;  // what brightness decided
}

INSTANTIATE_TEST_SUITE_P(Writers, AntiAliased, testing::ValuesIn(drawn), test::case_name);

// A logo of too many colours, saved by ImageMagick: the detail names the first pixel
// from the top-left whose colour is none of the 16 before it, and its ImageMagick
// command, run as printed by the shell, writes NAME-16.bmp (or .png) beside the
// picture, which stays as it was, and that converts: to the colours of the file it
// wrote, every pixel near its colour laid on white, transparent ones near white
// (ImageMagick's reduction merges colours more than it needs to: of the 16 it keeps
// 12 or 13 here, a channel moving by up to 73).  Pillow lays the picture on white
// and compares.
struct TooMany {
    std::string name;
    std::string picture;  // as ImageMagick writes it
    std::string file;     // its name
    std::string drawing;  // ImageMagick's arguments that draw it, before the file
    std::string first;    // the 17th colour's pixel
    std::string fixed;    // the file the fix writes
};

// Rectangles of the 16 colours of a logo, and a small stroke of a 17th near the red
// above them; from the top-left, the 17th colour met is the last rectangle's.
std::string rectangles(bool with_white)
{
    const char* const colours[] = {"#2A7A9A", "#3A4F9A", "#1A1F4D", "#8A6FB8", "#F2B88C", "#4A4452",
                                   "#7D7785", "#3C8C3A", "#9CCC5A", "#000000", "#FFE64D", "#1E4D2B",
                                   "#FF9922", "#D93A2B", "#C02AC0", "#FFFFFF"};
    std::string drawing = "+antialias";
    for (int i = 0; i < (with_white ? 16 : 15); ++i) {
        const int x = 30 + (i % 8) * 29;
        const int y = 15 + (i / 8) * 45;
        drawing += " -fill '" + std::string(colours[i]) + "' -draw 'rectangle " + std::to_string(x) + "," +
                   std::to_string(y) + " " + std::to_string(x + 24) + "," + std::to_string(y + 40) + "'";
    }
    return drawing + " -fill '#E64632' -draw 'rectangle 100,5 107,5'";
}

const TooMany too_many_cases[] = {
    {"OpaqueBmp", "BMP3:logo.bmp", "logo.bmp", "-size 264x115 xc:white " + rectangles(true),
     "pixel (204, 60) has the colour #C02AC0", "logo-16.bmp"},
    {"TransparentPng", "PNG32:my logo.png", "my logo.png", "-size 264x115 xc:none " + rectangles(false),
     "pixel (204, 60) has the colour #C02AC0", "my logo-16.png"},
    {"QuoteInTheName", "BMP3:it's a logo.bmp", "it's a logo.bmp", "-size 264x115 xc:white " + rectangles(true),
     "pixel (204, 60) has the colour #C02AC0", "it's a logo-16.bmp"},
    // ImageMagick takes a name that starts with '-' for an option, and puts a frame
    // number for "%d" in a name it writes.
    {"DashAndPercentInTheName", "BMP3:-5%%d.logo.bmp", "-5%d.logo.bmp", "-size 264x115 xc:white " + rectangles(true),
     "pixel (204, 60) has the colour #C02AC0", "-5%d.logo-16.bmp"},
    // A smooth gradient (hundreds of colours) with a transparent corner: each row one
    // colour, the top 10 rows white at the left, so the 17th colour from the top-left
    // is met at the left of row 15.
    {"GradientBmp", "picture.bmp", "picture.bmp",
     "-size 264x115 gradient:'#203040-#F0C080' -alpha set -region 20x10 -alpha transparent",
     "pixel (0, 15) has the colour", "picture-16.bmp"},
};

// Pillow's comparison: the fix's file as it reads it, the logo as lgo2bmp draws it
// back, and the picture laid on white.
constexpr const char* compare_colours = R"(
import sys
from PIL import Image
picture, fixed, drawn = (Image.open(name) for name in sys.argv[1:4])
rgba = picture.convert("RGBA")
flat = Image.new("RGBA", rgba.size, (255, 255, 255, 255))
flat.alpha_composite(rgba)
fixed, drawn, flat = fixed.convert("RGB"), drawn.convert("RGB"), flat.convert("RGB")
assert list(drawn.getdata()) == list(fixed.getdata()), "the logo is not the fix's picture"
for (x, y), f, d in zip(((x, y) for y in range(rgba.height) for x in range(rgba.width)),
                        flat.getdata(), drawn.getdata()):
    assert max(abs(p - q) for p, q in zip(f, d)) <= 80, "pixel (%d, %d): %s for %s" % (x, y, d, f)
)";

class TooManyColours : public testing::TestWithParam<TooMany> {};

TEST_P(TooManyColours, FixAsPrintedConvertsBesideThePicture)
{
    if (std::string(IMAGEMAGICK_CONVERT).empty() || std::string(PILLOW_PYTHON).empty()) {
        GTEST_SKIP() << "ImageMagick or Pillow is not installed";
    }
    const TooMany& c = GetParam();
    test::TempDir dir;
    const test::RunResult made = test::run(
        "/bin/sh", {"-c", "eval \"\\\"\\$1\\\" $2 \\\"\\$3\\\"\"", "sh", IMAGEMAGICK_CONVERT, c.drawing, c.picture},
        dir.path());
    ASSERT_EQ(made.status, 0) << made.errors;
    const std::string& file = c.file;
    const Bytes picture = test::read_file(dir / file);
    test::RunResult r = test::run(BMP2LGO, {"--", file}, dir.path());
    EXPECT_EQ(r.output, test::message(texts::too_many) + test::message(texts::cannot_convert));
    EXPECT_NE(r.errors.find(c.first), std::string::npos) << r.errors;
    const std::string marker = "beside it: ";
    const std::size_t at = r.errors.find(marker);
    ASSERT_NE(at, std::string::npos) << r.errors;
    const std::string command = r.errors.substr(at + marker.size(), r.errors.rfind(')') - at - marker.size());
    ASSERT_EQ(command.rfind("convert ", 0), 0U) << command;
    // The command as printed, with this system's ImageMagick first on the path.
    const std::string imagemagick_folder = fs::path(IMAGEMAGICK_CONVERT).parent_path().string();
    const test::RunResult fixed =
        test::run("/bin/sh", {"-c", "PATH=\"$1:$PATH\"; eval \"$2\"", "sh", imagemagick_folder, command}, dir.path());
    ASSERT_EQ(fixed.status, 0) << command << fixed.errors;
    EXPECT_EQ(test::read_file(dir / file), picture) << "the fix wrote over the picture";
    ASSERT_TRUE(fs::is_regular_file(dir / c.fixed)) << command;
    r = test::run(BMP2LGO, {"--", c.fixed}, dir.path());
    EXPECT_EQ(r.output, test::message(texts::finished)) << command << r.errors;
    ASSERT_EQ(test::run(LGO2BMP, {"drawn.bmp"}, dir.path()).output, test::message(texts::finished));
    const test::RunResult compared =
        test::run(PILLOW_PYTHON, {"-c", compare_colours, "./" + file, "./" + c.fixed, "drawn.bmp"}, dir.path());
    EXPECT_EQ(compared.status, 0) << command << compared.errors;
}

INSTANTIATE_TEST_SUITE_P(Writers, TooManyColours, testing::ValuesIn(too_many_cases), test::case_name);

}  // namespace
