// What all four programs do alike, run as a user runs them in a temporary directory,
// over one table of the programs: no argument, an input missing, further arguments,
// existing outputs, and an output that cannot be written, because a directory of its
// name blocks it or because it is a link to a full disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cases.hpp"
#include "file_layouts.hpp"

namespace {

namespace fs = std::filesystem;
using test::Bytes;

// The good inputs the programs are run on, and what a run makes of each, worked out
// pixel by pixel.
unsigned sheet_pixel(int x, int y)
{
    return (x * 7 + y * 13 + x * y) % 5 == 0 ? 0U : 3U;
}

unsigned logo_pixel(int x, int y)
{
    return static_cast<unsigned>(x / 7 + y / 5) % 16;
}

const test::IconFiles& sheet_icon_files()
{
    static const test::IconFiles files = test::expected_icon_files(sheet_pixel, 544);
    return files;
}

const test::IconFiles& random_icon_files()
{
    static const test::IconFiles files{test::random_bytes(test::system_icon_file.size, 1),
                                       test::random_bytes(test::boot_icon_file.size, 2)};
    return files;
}

const Bytes& sheet_bmp()
{
    static const Bytes bytes = [] {
        test::BmpRecipe recipe;
        recipe.pixel = sheet_pixel;
        return make_bmp(recipe);
    }();
    return bytes;
}

const Bytes& want_system_icon()
{
    return sheet_icon_files().system_icon;
}

const Bytes& want_boot_icon()
{
    return sheet_icon_files().boot_icon;
}

const Bytes& logo_bmp()
{
    static const Bytes bytes = make_bmp(test::logo_picture(logo_pixel, test::sixteen_colours()));
    return bytes;
}

const Bytes& want_logo()
{
    static const Bytes bytes = test::expected_logo(logo_pixel, test::sixteen_colours());
    return bytes;
}

const Bytes& system_icon_input()
{
    return random_icon_files().system_icon;
}

const Bytes& boot_icon_input()
{
    return random_icon_files().boot_icon;
}

const Bytes& want_icon_sheet()
{
    static const Bytes bytes = test::expected_icon_sheet(random_icon_files());
    return bytes;
}

const Bytes& logo_input()
{
    static const Bytes bytes = test::random_logo(1);
    return bytes;
}

const Bytes& want_logo_picture()
{
    static const Bytes bytes = test::expected_logo_picture(logo_input());
    return bytes;
}

// The messages of a run, each a UTF-8 text with its line feed.
using Texts = std::vector<std::u8string>;

struct Input {
    std::string name;
    const Bytes& (*bytes)();
    Texts when_missing;
};

struct Output {
    std::string name;
    const Bytes& (*want)();  // after a run on the program's inputs
    Texts when_blocked;      // a directory of its name is in the way
    Texts when_full;         // it is a link to /dev/full
};

struct Program {
    std::string name;
    std::string path;
    std::string argument;  // the one argument a run is given
    Texts no_argument;
    std::vector<Input> inputs;
    std::vector<Output> outputs;
};

const std::u8string name_a_bmp = u8"BMPファイルを指定してください\n";
const std::u8string finished = u8"正常終了\n";
const std::u8string cannot_convert = u8"変換できませんでした\n";
const std::u8string open_failed = u8"読み込みファイルのオープンに失敗しました\n";
const std::u8string create_failed = u8"書き込みファイルのオープンに失敗しました\n";
const std::u8string write_failed = u8"書き込みに失敗しました\n";

// bmp2icn writes the boot-icon file whether or not the system-icon file could be
// written, and only the boot-icon file's outcome decides its last message.  The
// boot-icon file is small enough to sit whole in a stream's buffer: its full disk
// shows only if the write is checked to its end.
const std::vector<Program> programs{
    {"bmp2icn",
     BMP2ICN,
     "sheet.bmp",
     {name_a_bmp},
     {{"sheet.bmp", sheet_bmp, {open_failed}}},
     {{test::system_icon_file.name,
       want_system_icon,
       {u8"書き込みファイルのオープンに失敗しました(システムアイコン)\n", finished},
       {u8"書き込みに失敗しました(システムアイコン)\n", finished}},
      {test::boot_icon_file.name,
       want_boot_icon,
       {u8"書き込みファイルのオープンに失敗しました(ブートアイコン)\n"},
       {u8"書き込みに失敗しました(ブートアイコン)\n"}}}},
    {"bmp2lgo",
     BMP2LGO,
     "logo.bmp",
     {name_a_bmp},
     {{"logo.bmp", logo_bmp, {open_failed}}},
     {{test::logo_file.name, want_logo, {create_failed}, {write_failed}}}},
    {"icn2bmp",
     ICN2BMP,
     "sheet.bmp",
     {name_a_bmp},
     {{test::system_icon_file.name,
       system_icon_input,
       {u8"読み込みファイルのオープンに失敗しました(システムアイコン)\n", cannot_convert}},
      {test::boot_icon_file.name,
       boot_icon_input,
       {u8"読み込みファイルのオープンに失敗しました(ブートアイコン)\n", cannot_convert}}},
     {{"sheet.bmp", want_icon_sheet, {create_failed}, {write_failed}}}},
    {"lgo2bmp",
     LGO2BMP,
     "logo.bmp",
     {name_a_bmp},
     {{test::logo_file.name, logo_input, {open_failed, cannot_convert}}},
     {{"logo.bmp", want_logo_picture, {create_failed}, {write_failed}}}},
};

// What the programs print: each text in Shift-JIS, followed by an empty line.
std::string said(const Texts& texts)
{
    std::string out;
    for (const std::u8string& text : texts) {
        out += test::message(text);
    }
    return out;
}

// A program, or one of its inputs or outputs.
struct Part {
    const Program* program;
    std::size_t index;
    std::string name;
};

using test::PrintTo;

std::vector<Part> each_program()
{
    std::vector<Part> parts;
    for (const Program& p : programs) {
        parts.push_back({&p, 0, p.name});
    }
    return parts;
}

std::vector<Part> each_input()
{
    std::vector<Part> parts;
    for (const Program& p : programs) {
        for (std::size_t i = 0; i < p.inputs.size(); ++i) {
            parts.push_back({&p, i, p.name + "_" + p.inputs[i].name});
        }
    }
    return parts;
}

std::vector<Part> each_output()
{
    std::vector<Part> parts;
    for (const Program& p : programs) {
        for (std::size_t i = 0; i < p.outputs.size(); ++i) {
            parts.push_back({&p, i, p.name + "_" + p.outputs[i].name});
        }
    }
    return parts;
}

// A directory holding the program's inputs, but for input `missing`.
class ProgramDir {
public:
    explicit ProgramDir(const Program& program, std::size_t missing = SIZE_MAX) : program_(program)
    {
        for (std::size_t i = 0; i < program.inputs.size(); ++i) {
            if (i != missing) {
                test::write_file(dir / program.inputs[i].name, program.inputs[i].bytes());
            }
        }
    }
    test::RunResult run(const std::vector<std::string>& args) const
    {
        return test::run(program_.path, args, dir.path());
    }
    // Each output but `except` is there, byte for byte as the inputs give it.
    void expect_outputs(std::size_t except = SIZE_MAX) const
    {
        for (std::size_t i = 0; i < program_.outputs.size(); ++i) {
            if (i != except) {
                const Output& o = program_.outputs[i];
                ASSERT_TRUE(fs::is_regular_file(dir / o.name)) << o.name;
                EXPECT_EQ(test::read_file(dir / o.name), o.want()) << o.name;
            }
        }
    }

    test::TempDir dir;

private:
    const Program& program_;
};

// A run that must refuse: it prints `texts`, and leaves the directory as it was,
// whether the outputs are there from before or not.
void expect_refused(const Program& program, std::size_t missing, const std::vector<std::string>& args,
                    const Texts& texts)
{
    for (const bool old_outputs : {false, true}) {
        SCOPED_TRACE(old_outputs ? "outputs there from before" : "no outputs before");
        const ProgramDir here(program, missing);
        if (old_outputs) {
            for (std::size_t i = 0; i < program.outputs.size(); ++i) {
                test::write_file(here.dir / program.outputs[i].name,
                                 Bytes(50 + i, static_cast<std::uint8_t>(0x61 + i)));
            }
        }
        const test::Listing before = test::listing(here.dir.path());
        const test::RunResult r = here.run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, said(texts));
        test::expect_unchanged(here.dir.path(), before);
    }
}

class EachProgram : public testing::TestWithParam<Part> {
protected:
    const Program& program = *GetParam().program;
};

TEST_P(EachProgram, NoArgumentAsksForTheFileAndTouchesNothing)
{
    expect_refused(program, SIZE_MAX, {}, program.no_argument);
}

TEST_P(EachProgram, FurtherArgumentsAreIgnored)
{
    const ProgramDir here(program);
    const test::RunResult r = here.run({program.argument, "other.bmp", "-x"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, said({finished}));
    here.expect_outputs();
    std::vector<std::string> files;
    for (const Input& i : program.inputs) {
        files.push_back(i.name);
    }
    for (const Output& o : program.outputs) {
        files.push_back(o.name);
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(test::names(test::listing(here.dir.path())), files);
}

TEST_P(EachProgram, ReplacesLongerOutputsWhole)
{
    const ProgramDir here(program);
    for (const Output& o : program.outputs) {
        test::write_file(here.dir / o.name, Bytes(o.want().size() + 5000, 0x11));
    }
    const test::RunResult r = here.run({program.argument});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, said({finished}));
    here.expect_outputs();
}

INSTANTIATE_TEST_SUITE_P(Programs, EachProgram, testing::ValuesIn(each_program()), test::case_name);

class EachInput : public testing::TestWithParam<Part> {
protected:
    const Program& program = *GetParam().program;
    const Input& input = program.inputs[GetParam().index];
};

TEST_P(EachInput, MissingIsRefusedAndTouchesNothing)
{
    expect_refused(program, GetParam().index, {program.argument}, input.when_missing);
}

INSTANTIATE_TEST_SUITE_P(Programs, EachInput, testing::ValuesIn(each_input()), test::case_name);

class EachOutput : public testing::TestWithParam<Part> {
protected:
    const Program& program = *GetParam().program;
    const Output& output = program.outputs[GetParam().index];
};

TEST_P(EachOutput, BlockedByADirectory)
{
    const ProgramDir here(program);
    fs::create_directory(here.dir / output.name);
    const test::RunResult r = here.run({program.argument});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, said(output.when_blocked));
    EXPECT_TRUE(fs::is_directory(here.dir / output.name));
    EXPECT_TRUE(fs::is_empty(here.dir / output.name));
    here.expect_outputs(GetParam().index);
}

TEST_P(EachOutput, OnAFullDisk)
{
    const ProgramDir here(program);
    fs::create_symlink("/dev/full", here.dir / output.name);
    const test::RunResult r = here.run({program.argument});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, said(output.when_full));
    EXPECT_TRUE(fs::is_symlink(here.dir / output.name));
    here.expect_outputs(GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Programs, EachOutput, testing::ValuesIn(each_output()), test::case_name);

}  // namespace
