// The readers never seek, so a pipe, a FIFO or a process substitution serves as
// the input path just as a plain file does; only a plain file's known length may
// refuse it sooner.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cases.hpp"
#include "file_layouts.hpp"
#include "support.hpp"

namespace {

namespace fs = std::filesystem;
using test::Bytes;

struct Program {
    std::string path;
    std::vector<std::string> outputs;
};

unsigned pattern(int x, int y)
{
    return static_cast<unsigned>(x * 5 + y * 11 + x * y) % 13;
}

test::BmpRecipe sheet()
{
    test::BmpRecipe recipe;
    recipe.width = 700;
    recipe.height = 600;
    recipe.pixel = pattern;
    return recipe;
}

test::BmpRecipe logo()
{
    test::BmpRecipe recipe;
    recipe.width = 264;
    recipe.height = 115;
    recipe.bit_count = 4;
    recipe.pixel = [](int x, int y) { return pattern(x, y) % 16; };
    return recipe;
}

// How the input reaches the program: a shell command with the program as $1.
struct Way {
    std::string name;
    std::string command;
};

using test::PrintTo;

const Way ways[] = {
    {"Pipe", "cat input.bmp | \"$1\" /dev/stdin"},
    {"Redirect", "\"$1\" /dev/stdin < input.bmp"},
    {"Fifo", "mkfifo fifo.bmp && { cat input.bmp > fifo.bmp & \"$1\" fifo.bmp; wait; }"},
    {"ProcessSubstitution", "\"$1\" <(cat input.bmp)"},
};

class NonSeekable : public testing::TestWithParam<Way> {
protected:
    // Runs the program on the input once from a plain file, where it must print
    // `messages`, and once the other way, and expects the same messages and files.
    void compare(const Program& program, const Bytes& input, const std::string& messages)
    {
        test::TempDir plain, other;
        test::write_file(plain / "input.bmp", input);
        test::write_file(other / "input.bmp", input);

        const test::RunResult want = test::run(program.path, {"input.bmp"}, plain.path());
        const test::RunResult got =
            test::run("/bin/bash", {"-c", GetParam().command, "bash", program.path}, other.path());

        ASSERT_EQ(want.output, messages);
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.output, want.output);
        for (const std::string& name : program.outputs) {
            ASSERT_EQ(fs::exists(other / name), fs::exists(plain / name)) << name;
            if (fs::exists(plain / name)) {
                EXPECT_EQ(test::read_file(other / name), test::read_file(plain / name)) << name;
            }
        }
    }
};

const Program bmp2icn{BMP2ICN, {test::system_icon_file.name, test::boot_icon_file.name}};
const Program bmp2lgo{BMP2LGO, {test::logo_file.name}};
const std::string finished = test::message(u8"正常終了\n");
const std::string cannot_convert = test::message(u8"変換できませんでした\n");

TEST_P(NonSeekable, Bmp2icnConverts)
{
    compare(bmp2icn, make_bmp(sheet()), finished);
}

TEST_P(NonSeekable, Bmp2icnHeaderAreaOver2048)
{
    test::BmpRecipe recipe = sheet();
    recipe.gap = 4000;
    compare(bmp2icn, make_bmp(recipe), finished);
}

TEST_P(NonSeekable, Bmp2icnRunLength)
{
    test::BmpRecipe recipe = sheet();
    recipe.compression = 1;
    compare(bmp2icn, make_bmp(recipe), finished);
}

TEST_P(NonSeekable, Bmp2icnOneBit)
{
    test::BmpRecipe recipe = sheet();
    recipe.bit_count = 1;
    compare(bmp2icn, make_bmp(recipe), finished);
}

TEST_P(NonSeekable, Bmp2icnOffsetPastTheEnd)
{
    // Refused at once from a file, read through from a pipe: the same messages.
    Bytes bytes = make_bmp(sheet());
    test::put_le32(bytes, 10, 0xFFFFFFFF);
    compare(bmp2icn, bytes, test::message(u8"ヘッダ読み込み失敗(2)\n") + cannot_convert);
}

TEST_P(NonSeekable, Bmp2icnCutShort)
{
    Bytes bytes = make_bmp(sheet());
    bytes.resize(bytes.size() / 2);
    compare(bmp2icn, bytes, test::message(u8"読み込み失敗\n") + cannot_convert);
}

TEST_P(NonSeekable, Bmp2lgoConverts)
{
    compare(bmp2lgo, make_bmp(logo()), finished);
}

TEST_P(NonSeekable, Bmp2lgoRunLength4)
{
    test::BmpRecipe recipe = logo();
    recipe.compression = 2;
    compare(bmp2lgo, make_bmp(recipe), finished);
}

TEST_P(NonSeekable, Bmp2lgoRefused)
{
    test::BmpRecipe recipe = logo();
    recipe.bit_count = 24;
    compare(bmp2lgo, make_bmp(recipe), test::message(u8"16色BMP以外には対応していません\n") + cannot_convert);
}

TEST_P(NonSeekable, Bmp2lgoTooManyColours)
{
    test::BmpRecipe recipe = logo();
    recipe.bit_count = 8;
    recipe.compression = 1;
    recipe.pixel = [](int x, int y) { return x == 100 && y == 50 ? 16U : pattern(x, y); };
    compare(bmp2lgo, make_bmp(recipe), test::message(u8"16色を超える色が使われています\n") + cannot_convert);
}

// A plain file's length is known, so a pixel-data offset past its end is refused
// before the reader looks for it: a sparse file of almost 4 GiB is not read.
TEST(RegularFile, OffsetPastTheEndOfASparseFileIsRefusedAtOnce)
{
    for (const Program& program : {bmp2icn, bmp2lgo}) {
        test::TempDir dir;
        Bytes header(14, 0);
        header[0] = 'B';
        header[1] = 'M';
        test::put_le32(header, 10, 0xFFFFFFFF);
        test::write_file(dir / "input.bmp", header);
        fs::resize_file(dir / "input.bmp", 0xFFFFFFFE);

        const test::RunResult r = test::run(program.path, {"input.bmp"}, dir.path());

        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, test::message(u8"ヘッダ読み込み失敗(2)\n") + cannot_convert) << program.path;
    }
}

INSTANTIATE_TEST_SUITE_P(Input, NonSeekable, testing::ValuesIn(ways), test::case_name);

}  // namespace
