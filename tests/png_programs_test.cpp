// bmp2icn and bmp2lgo reading PNG pictures, known by their signature whatever their
// name: a PNG and a BMP of the same pixels, both saved by ImageMagick from one
// drawing, give the same files and the same lines of standard error; and a PNG that
// cannot be read is refused as a BMP of its size or its damage is, saying why.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "png/crc32.hpp"
#include "tests/cases.hpp"
#include "tests/file_layouts.hpp"
#include "tests/support.hpp"
#include "tests/texts.hpp"

namespace {

namespace fs = std::filesystem;
using test::Bytes;

// Every occurrence of `from` in `s` made `to`.
std::string replaced(std::string s, const std::string& from, const std::string& to)
{
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
    }
    return s;
}

struct Drawing {
    std::string name;
    bool logo;
    std::string draw;  // ImageMagick's arguments that draw drawing.png
    std::string png;   // how picture.png is saved from it
    std::string bmp;   // and picture.bmp
    std::vector<std::string> options;
};

using test::PrintTo;

// Anti-aliased lines and shapes, some of them half transparent, on a transparent
// ground; 8 bits a channel, so that every writer stores the same values.
const std::string sheet_drawing =
    R"x(-size 512x544 xc:none -fill none -stroke black -strokewidth 9 -draw "ellipse 150,150 100,60 0,360" )x"
    R"x(-draw "line 30,400 480,300" -stroke "#222222" -strokewidth 3 -draw "bezier 20,500 200,350 300,540 500,450" )x"
    R"x(-stroke none -fill "rgba(0,0,160,0.5)" -draw "circle 350,330 420,400" -fill "#333333" )x"
    R"x(-draw "rectangle 0,520 511,543" -depth 8)x";
// Colours without anti-aliasing, one of them half transparent, and a transparent sky.
const std::string logo_drawing =
    R"x(-size 264x115 xc:none +antialias -fill "#102030" -draw "rectangle 0,80 263,114" -fill "rgba(200,0,0,0.5)" )x"
    R"x(-draw "rectangle 20,20 60,60" -fill "#00C000" -draw "circle 150,50 170,70" -fill "#FFD700" )x"
    R"x(-draw "rectangle 200,10 250,30" -depth 8)x";

const Drawing drawings[] = {
    {"SheetRgba", false, sheet_drawing, "PNG32:picture.png", "BMP:picture.bmp", {}},
    {"SheetRgbaThreshold", false, sheet_drawing, "PNG32:picture.png", "BMP:picture.bmp", {"--threshold", "200"}},
    {"SheetOpaque",
     false,
     sheet_drawing + " -background white -flatten -depth 8",
     "PNG24:picture.png",
     "BMP3:picture.bmp",
     {}},
    {"SheetGrey",
     false,
     sheet_drawing + " -background white -flatten -colorspace Gray -depth 8",
     "-define png:color-type=0 picture.png",
     "-type TrueColor BMP3:picture.bmp",
     {}},
    {"SheetPalette",
     false,
     sheet_drawing + " -background white -flatten -colors 7 -depth 8",
     "PNG8:picture.png",
     "-type TrueColor BMP3:picture.bmp",
     {}},
    {"LogoRgba", true, logo_drawing, "PNG32:picture.png", "BMP:picture.bmp", {}},
    {"LogoPalette",
     true,
     logo_drawing + " -background white -flatten -depth 8",
     "PNG8:picture.png",
     "-type TrueColor BMP3:picture.bmp",
     {}},
};

class SamePixels : public testing::TestWithParam<Drawing> {};

TEST_P(SamePixels, GiveTheSameFilesAsABmp)
{
    const Drawing& d = GetParam();
    test::TempDir dir;
    const test::RunResult made = test::run(
        "/bin/sh",
        {"-c", R"(eval "\"$1\" $2 drawing.png" && eval "\"$1\" drawing.png $3" && eval "\"$1\" drawing.png $4")", "sh",
         IMAGEMAGICK_CONVERT, d.draw, d.png, d.bmp},
        dir.path());
    ASSERT_EQ(made.status, 0) << made.errors;
    const std::string program = d.logo ? BMP2LGO : BMP2ICN;
    const std::vector<std::string> outputs =
        d.logo ? std::vector<std::string>{"qel_sys4.lgo"} : std::vector<std::string>{"qel_sys2.icn", "qel_sys5.ic2"};
    const auto convert = [&](const std::string& picture) {
        std::vector<std::string> args = d.options;
        args.push_back(picture);
        const test::RunResult r = test::run(program, args, dir.path());
        std::vector<Bytes> files;
        for (const std::string& name : outputs) {
            files.push_back(test::read_file(dir / name));
            fs::remove(dir / name);
        }
        return std::pair{r, files};
    };
    const auto [from_bmp, bmp_files] = convert("picture.bmp");
    ASSERT_EQ(from_bmp.output, test::message(texts::finished)) << from_bmp.errors;
    const auto [from_png, png_files] = convert("picture.png");
    EXPECT_EQ(from_png.output, from_bmp.output);
    EXPECT_EQ(png_files, bmp_files);
    EXPECT_EQ(replaced(from_png.errors, "picture.png", "picture.bmp"), from_bmp.errors);
}

INSTANTIATE_TEST_SUITE_P(Drawings, SamePixels, testing::ValuesIn(drawings), test::case_name);

// A PNG is known by its signature, whatever its name says.
TEST(PngByName, IsReadByItsSignature)
{
    test::TempDir dir;
    ASSERT_EQ(test::run("/bin/sh",
                        {"-c", R"("$1" "$2" PNG32:sheet.bmp && "$1" "$2" PNG32:sheet)", "sh", IMAGEMAGICK_CONVERT,
                         EXAMPLES_DIR "/icons.bmp"},
                        dir.path())
                  .status,
              0);
    for (const char* name : {"sheet.bmp", "sheet"}) {
        EXPECT_EQ(test::run(BMP2ICN, {name}, dir.path()).output, test::message(texts::finished)) << name;
    }
}

// A PNG of the given size, made by netpbm from a white picture, and the same with a
// chunk's bytes changed as `change` says (its CRC then computed anew, unless kept).
Bytes white_png(const test::TempDir& dir, int width, int height)
{
    const std::string pgm = "P5 " + std::to_string(width) + " " + std::to_string(height) + " 255\n";
    Bytes bytes(pgm.begin(), pgm.end());
    bytes.resize(bytes.size() + static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF);
    test::write_file(dir / "white.pgm", bytes);
    const test::RunResult r =
        test::run("/bin/sh", {"-c", R"("$1" white.pgm > white.png)", "sh", NETPBM_PNMTOPNG}, dir.path());
    EXPECT_EQ(r.status, 0) << r.errors;
    return test::read_file(dir / "white.png");
}

// IHDR's height set to `rows`, its CRC made to match.
Bytes with_rows(Bytes png, std::uint32_t rows)
{
    png::put_be32(png.data() + 20, rows);
    png::put_be32(png.data() + 29, png::crc_end(png::crc_update(png::crc_start, {png.data() + 12, 17})));
    return png;
}

struct Refusal {
    std::string name;
    bool logo;
    int width, height;
    std::function<Bytes(Bytes)> change;
    std::u8string message;
    std::string detail;
};

const Refusal refusals[] = {
    {"SheetTooNarrow", false, 511, 544, nullptr, texts::too_narrow,
     "511 x 544 pixels; an icon sheet is 512 to 2048 pixels wide and at least 544 high"},
    {"SheetTooWide", false, 2049, 544, nullptr, texts::too_wide,
     "2049 x 544 pixels; an icon sheet is 512 to 2048 pixels wide and at least 544 high"},
    {"SheetTooTall", false, 512, 544, [](Bytes b) { return with_rows(std::move(b), 8193); }, texts::damaged,
     "a PNG of 512 x 8193 pixels; at most 2048 x 8192 are ever read"},
    {"SheetOfTwoToThe31Rows", false, 512, 544, [](Bytes b) { return with_rows(std::move(b), 0x80000000U); },
     texts::damaged,
     "a PNG header (IHDR) of no size, or of a bit depth, colour type, compression, filter or interlace method that "
     "PNG does not have"},
    {"SheetCut", false, 512, 544, [](Bytes b) { return Bytes(b.begin(), b.end() - 5); }, texts::read_failed,
     "a PNG that ends before its end chunk (IEND): the file is cut short"},
    {"LogoWrongCrc", true, 264, 115,
     [](Bytes b) {
         b.at(40) ^= 1;
         return b;
     },
     texts::damaged, "a PNG chunk's CRC does not match its bytes: the file is damaged"},
    {"LogoWrongWidth", true, 265, 115, nullptr, texts::width_wrong, "265 x 115 pixels; a logo is exactly 264 x 115"},
    {"LogoWrongHeight", true, 264, 116, nullptr, texts::height_wrong, "264 x 116 pixels; a logo is exactly 264 x 115"},
};

class Refused : public testing::TestWithParam<Refusal> {};

TEST_P(Refused, AsABmpOfItsSizeOrDamage)
{
    const Refusal& c = GetParam();
    test::TempDir dir;
    Bytes png = white_png(dir, c.width, c.height);
    if (c.change) {
        png = c.change(std::move(png));
    }
    test::write_file(dir / "picture.png", png);
    const std::string program = c.logo ? "bmp2lgo" : "bmp2icn";
    const test::RunResult r = test::run(c.logo ? BMP2LGO : BMP2ICN, {"picture.png"}, dir.path());
    EXPECT_EQ(r.output, test::message(c.message) + test::message(texts::cannot_convert));
    EXPECT_EQ(r.errors, program + ": picture.png: " + c.detail + "\n");
    EXPECT_FALSE(fs::exists(dir / (c.logo ? "qel_sys4.lgo" : "qel_sys2.icn")));
}

INSTANTIATE_TEST_SUITE_P(Pngs, Refused, testing::ValuesIn(refusals), test::case_name);

}  // namespace

namespace {

// A PNG file larger than any picture the programs read needs is refused before it is read.
TEST(PngFile, LargerThan256MiBIsRefusedUnread)
{
    test::TempDir dir;
    Bytes png = white_png(dir, 512, 544);
    test::write_file(dir / "huge.png", png);
    fs::resize_file(dir / "huge.png", (std::uintmax_t{256} << 20) + 1);  // sparse: no disk taken
    const auto start = std::chrono::steady_clock::now();
    const test::RunResult r = test::run(BMP2ICN, {"huge.png"}, dir.path());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(r.output, test::message(texts::damaged) + test::message(texts::cannot_convert));
    EXPECT_EQ(r.errors,
              "bmp2icn: huge.png: a PNG file of more than 256 MiB; no picture the programs read needs so many\n");
}

}  // namespace

namespace {

// A logo drawn back as PNG by lgo2bmp converts back to the very same logo file, as
// through BMP: its colour indices are its colour numbers.  The example's logo and
// random ones, some of whose palette entries are not used.
TEST(LogoThroughPng, GivesTheSameLogoFileBack)
{
    test::TempDir dir;
    const fs::path logo = dir / "qel_sys4.lgo";
    ASSERT_EQ(test::run(BMP2LGO, {EXAMPLES_DIR "/logo.bmp"}, dir.path()).output, test::message(texts::finished));
    std::vector<Bytes> logos{test::read_file(logo)};
    for (unsigned seed = 40; seed < 46; ++seed) {
        logos.push_back(test::random_logo(seed));
    }
    for (std::size_t i = 0; i < logos.size(); ++i) {
        test::write_file(logo, logos[i]);
        fs::remove(dir / "back.png");
        ASSERT_EQ(test::run(LGO2BMP, {"back.png"}, dir.path()).output, test::message(texts::finished)) << i;
        fs::remove(logo);
        const test::RunResult r = test::run(BMP2LGO, {"back.png"}, dir.path());
        EXPECT_EQ(r.output, test::message(texts::finished)) << i << r.errors;
        EXPECT_EQ(r.errors, "") << i;
        EXPECT_EQ(test::read_file(logo), logos[i]) << "logo " << i;
    }
}

}  // namespace
