// bmp2lgo run as a user runs it, in a temporary directory: what only bmp2lgo does
// (what all four programs do alike is in programs_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "cases.hpp"
#include "file_layouts.hpp"

namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::message;

const std::string program = BMP2LGO;

// Diagonal steps 7 pixels wide and 5 high that run through all 16 indices: (7, 0) gives 1, and
// (112, 0) wraps from 16 back to 0. As 7 does not divide 8, the edges fall at varying bits of the
// plane bytes.
unsigned stripes(int x, int y)
{
    return static_cast<unsigned>(x / 7 + y / 5) % 16;
}

const Bytes& want()
{
    static const Bytes file = test::expected_logo(stripes, test::sixteen_colours());
    return file;
}

const std::string finished = message(u8"正常終了\n");

// The paths are initialised from dir, so it has to be declared before them.
class Bmp2lgo : public testing::Test {
protected:
    test::TempDir dir;
    fs::path input = dir / "logo.bmp";
    fs::path output = dir / "qel_sys4.lgo";

    void SetUp() override { test::write_file(input, make_bmp(test::logo_picture(stripes, test::sixteen_colours()))); }
    test::RunResult run(const std::vector<std::string>& args) { return test::run(program, args, dir.path()); }
};

TEST_F(Bmp2lgo, ConvertsAPictureByteForByte)
{
    const test::RunResult r = run({"logo.bmp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, finished);
    EXPECT_EQ(test::read_file(output), want());
}

TEST_F(Bmp2lgo, RefusedPictureLeavesLogoFileUntouched)
{
    // Recognisable filler, so that even a logo file emptied or rewritten in part would be noticed.
    test::write_file(output, Bytes(321, 0x5C));
    test::BmpRecipe wrong = test::logo_picture(stripes, test::sixteen_colours());
    // One row more than a logo's 115, with nothing else changed, so the height alone causes the
    // refusal.
    wrong.height = 116;
    test::write_file(input, make_bmp(wrong));
    const test::Listing before = test::listing(dir.path());

    const test::RunResult r = run({"logo.bmp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, message(u8"BMPの垂直サイズが不正です\n") + message(u8"変換できませんでした\n"));
    test::expect_unchanged(dir.path(), before);
}

}  // namespace
