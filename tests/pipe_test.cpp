// The readers never seek, so a pipe, a FIFO or a process substitution serves as
// the input path just as a plain file does; only a plain file's known length may
// refuse it sooner.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/cases.hpp"
#include "tests/file_layouts.hpp"
#include "tests/support.hpp"
#include "tests/texts.hpp"

namespace {

using namespace texts;  // the expected messages by name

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
    return test::logo_picture([](int x, int y) { return pattern(x, y) % 16; }, test::sixteen_colours());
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

const Program bmp2icn{BMP2ICN, {test::system_icon_file.name, test::boot_icon_file.name}};
const Program bmp2lgo{BMP2LGO, {test::logo_file.name}};

test::BmpRecipe sheet_with(const std::function<void(test::BmpRecipe&)>& change)
{
    return test::changed(sheet(), change);
}

test::BmpRecipe logo_with(const std::function<void(test::BmpRecipe&)>& change)
{
    return test::changed(logo(), change);
}

// An input for a program, and the messages it prints when read from a plain file.
struct Case {
    std::string name;
    const Program* program;
    Bytes (*input)();
    std::vector<std::u8string> messages;
};

const Case cases[] = {
    {"Bmp2icnConverts", &bmp2icn, [] { return make_bmp(sheet()); }, {finished}},
    {"Bmp2icnHeaderAreaOver2048",
     &bmp2icn,
     [] { return make_bmp(sheet_with([](auto& r) { r.gap = 4000; })); },
     {finished}},
    {"Bmp2icnRunLength", &bmp2icn, [] { return make_bmp(sheet_with([](auto& r) { r.compression = 1; })); }, {finished}},
    {"Bmp2icnOneBit", &bmp2icn, [] { return make_bmp(sheet_with([](auto& r) { r.bit_count = 1; })); }, {finished}},
    // Refused at once from a file, read through from a pipe: the same messages.
    {"Bmp2icnOffsetPastTheEnd",
     &bmp2icn,
     [] { return test::make_bmp_with_field(sheet(), 10, 0xFFFFFFFF); },
     {header_2, cannot_convert}},
    {"Bmp2icnCutShort",
     &bmp2icn,
     [] {
         const Bytes bytes = make_bmp(sheet());
         return test::cut(bytes, bytes.size() / 2);
     },
     {texts::read_failed, cannot_convert}},
    {"Bmp2lgoConverts", &bmp2lgo, [] { return make_bmp(logo()); }, {finished}},
    {"Bmp2lgoRunLength4", &bmp2lgo, [] { return make_bmp(logo_with([](auto& r) { r.compression = 2; })); }, {finished}},
    {"Bmp2lgoRefused",
     &bmp2lgo,
     [] { return make_bmp(logo_with([](auto& r) { r.bit_count = 64; })); },
     {texts::logo_depth, cannot_convert}},
    {"Bmp2lgoTooManyColours",
     &bmp2lgo,
     [] {
         return make_bmp(logo_with([](auto& r) {
             r.bit_count = 8;
             r.compression = 1;
             r.pixel = [](int x, int y) { return x == 100 && y == 50 ? 16U : pattern(x, y); };
         }));
     },
     {texts::too_many, cannot_convert}},
};

class NonSeekable : public testing::TestWithParam<std::tuple<Case, Way>> {};

// The program runs on the input once from a plain file, where it must print the
// case's messages, and once the other way, with the same messages and files.
TEST_P(NonSeekable, GivesWhatAPlainFileGives)
{
    const auto& [c, way] = GetParam();
    const Program& program = *c.program;
    const Bytes input = c.input();
    std::string messages;
    for (const std::u8string& text : c.messages) {
        messages += test::message(text);
    }
    test::TempDir plain, other;
    test::write_file(plain / "input.bmp", input);
    test::write_file(other / "input.bmp", input);

    const test::RunResult want = test::run(program.path, {"input.bmp"}, plain.path());
    const test::RunResult got = test::run("/bin/bash", {"-c", way.command, "bash", program.path}, other.path());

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

INSTANTIATE_TEST_SUITE_P(Input, NonSeekable, testing::Combine(testing::ValuesIn(cases), testing::ValuesIn(ways)),
                         [](const testing::TestParamInfo<std::tuple<Case, Way>>& p) {
                             return test::identifier(std::get<0>(p.param).name + "_" + std::get<1>(p.param).name);
                         });

// A plain file's length is known, so a pixel-data offset past its end is refused
// before the reader looks for it: a sparse file of almost 4 GiB is not read.
TEST(RegularFile, OffsetPastTheEndOfASparseFileIsRefusedAtOnce)
{
    for (const Program& program : {bmp2icn, bmp2lgo}) {
        test::TempDir dir;
        test::write_file(dir / "input.bmp", test::file_header(0xFFFFFFFF));
        fs::resize_file(dir / "input.bmp", 0xFFFFFFFE);

        const test::RunResult r = test::run(program.path, {"input.bmp"}, dir.path());

        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, test::message(header_2) + test::message(cannot_convert)) << program.path;
    }
}

}  // namespace
