// bmp2lgo run as a user runs it, in a temporary directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "logo_messages.hpp"
#include "logo_support.hpp"

namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::message;

const std::string program = BMP2LGO;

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
    // A larger existing file is replaced by exactly 15360 bytes.
    test::write_file(output, Bytes(20000, 0x12));
    const test::RunResult r = run({"logo.bmp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, finished);
    EXPECT_EQ(test::read_file(output), want());
}

TEST_F(Bmp2lgo, NoArgument)
{
    const test::RunResult r = run({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, message(u8"BMPファイルを指定してください\n"));
    EXPECT_FALSE(fs::exists(output));
}

TEST_F(Bmp2lgo, MissingInputLeavesLogoFileUntouched)
{
    test::write_file(output, Bytes(10, 0x21));
    const test::RunResult r = run({"nothing.bmp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, message(u8"読み込みファイルのオープンに失敗しました\n"));
    EXPECT_EQ(test::read_file(output), Bytes(10, 0x21));
}

TEST_F(Bmp2lgo, FurtherArgumentsAreIgnored)
{
    EXPECT_EQ(run({"logo.bmp", "other.bmp"}).output, finished);
    EXPECT_EQ(test::read_file(output), want());
}

TEST_F(Bmp2lgo, RefusedPictureLeavesLogoFileUntouched)
{
    const Bytes old(321, 0x5C);
    test::write_file(output, old);
    test::BmpSpec wrong = test::logo_picture(stripes, test::sixteen_colours());
    wrong.height = 116;
    test::write_file(input, make_bmp(wrong));

    const test::RunResult r = run({"logo.bmp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, message(u8"BMPの垂直サイズが不正です\n") + message(u8"変換できませんでした\n"));
    EXPECT_EQ(test::read_file(output), old);
}

TEST_F(Bmp2lgo, OutputDoesNotOpen)
{
    fs::create_directory(output);
    const test::RunResult r = run({"logo.bmp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, message(u8"書き込みファイルのオープンに失敗しました\n"));
}

TEST_F(Bmp2lgo, DiskFull)
{
    fs::create_symlink("/dev/full", output);
    const test::RunResult r = run({"logo.bmp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, message(u8"書き込みに失敗しました\n"));
}

struct Text {
    const char* bytes;
    std::u8string utf8;
};

void PrintTo(const Text& t, std::ostream* os)
{
    *os << std::string(t.utf8.begin(), t.utf8.end() - 1);
}

class Bmp2lgoText : public testing::TestWithParam<Text> {};

TEST_P(Bmp2lgoText, IsShiftJis)
{
    EXPECT_EQ(std::string(GetParam().bytes), test::sjis(GetParam().utf8));
}

INSTANTIATE_TEST_SUITE_P(Messages, Bmp2lgoText,
                         testing::Values(Text{logo::msg::no_argument, u8"BMPファイルを指定してください\n"},
                                         Text{logo::msg::input_open_failed, u8"読み込みファイルのオープンに失敗しました\n"},
                                         Text{logo::msg::file_header_short, u8"ヘッダ読み込み失敗(1)\n"},
                                         Text{logo::msg::not_bmp, u8"BMPファイルではありません\n"},
                                         Text{logo::msg::header_area_short, u8"ヘッダ読み込み失敗(2)\n"},
                                         Text{logo::msg::not_16_colours, u8"16色BMP以外には対応していません\n"},
                                         Text{logo::msg::compressed, u8"圧縮BMPには対応していません\n"},
                                         Text{logo::msg::width_wrong, u8"BMPの水平サイズが不正です\n"},
                                         Text{logo::msg::height_wrong, u8"BMPの垂直サイズが不正です\n"},
                                         Text{logo::msg::row_short, u8"読み込み失敗\n"},
                                         Text{logo::msg::cannot_convert, u8"変換できませんでした\n"},
                                         Text{logo::msg::output_open_failed, u8"書き込みファイルのオープンに失敗しました\n"},
                                         Text{logo::msg::write_failed, u8"書き込みに失敗しました\n"},
                                         Text{logo::msg::finished, u8"正常終了\n"}));

}  // namespace
