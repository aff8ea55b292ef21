// icn2bmp and lgo2bmp writing a PNG when the picture's name ends in .png, in any
// letter case: the same pixels as the BMP they write, as netpbm reads both
// (pngtopam with libpng, bmptopnm), in a file ImageMagick and Pillow open as a
// palette picture; and never over a file that is no picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cases.hpp"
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

}  // namespace
