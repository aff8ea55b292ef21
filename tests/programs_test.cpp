// What all four programs do alike, run as a user runs them in a temporary directory,
// over one table of the programs: no argument, an input missing or refused, further
// arguments, existing outputs, and an output that cannot be written, because a
// directory of its name blocks it or because it is a link to a full disk; the help
// and the version; every message of every run, as it arrives on a terminal in
// UTF-8, on a terminal in another character set and through a pipe; and what keeps
// a file the user has from being lost: a run killed at any moment, a file-size
// limit, a full file system, links followed to their targets, devices, permission
// bits, and the reverse programs' refusal to write over their own input.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "icon/bmp2icn_messages.hpp"
#include "icon/icn2bmp_messages.hpp"
#include "logo/bmp2lgo_messages.hpp"
#include "logo/lgo2bmp_messages.hpp"
#include "tests/cases.hpp"
#include "tests/file_layouts.hpp"
#include "tests/texts.hpp"

namespace {

using namespace texts;  // the expected messages by name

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

// An input the program refuses, in place of input `input`, and what it prints then.
struct Refused {
    std::string name;
    std::size_t input;
    Bytes (*bytes)();
    Texts texts;
};

struct Program {
    std::string name;
    std::string path;
    std::string argument;  // the one argument a run is given
    std::string usage;     // the first line of its help
    Texts no_argument;
    std::vector<Input> inputs;
    std::vector<Output> outputs;
    std::vector<Refused> refused;
    std::vector<const text::Message*> vocabulary;  // its table, to tell which texts no run here shows
    Texts when_no_room;                            // no output's bytes fit: a full disk, or a file-size limit
    Texts when_writing_an_input;                   // the argument names one of the inputs; none: it names the input
};

// Refused inputs, each the good one broken one way: one for every message a
// refusal can give.
Bytes changed_sheet(const std::function<void(test::BmpRecipe&)>& change)
{
    test::BmpRecipe recipe;
    recipe.pixel = sheet_pixel;
    return make_bmp_changed(recipe, change);
}

Bytes changed_logo(const std::function<void(test::BmpRecipe&)>& change)
{
    return make_bmp_changed(test::logo_picture(logo_pixel, test::sixteen_colours()), change);
}

// The input ending one byte before its last: the reader must test the whole read.
Bytes one_byte_short(const Bytes& bytes)
{
    return test::cut(bytes, bytes.size() - 1);
}

template <typename Vocabulary>
std::vector<const text::Message*> messages_of(const Vocabulary& vocabulary)
{
    return {vocabulary.begin(), vocabulary.end()};
}

// bmp2icn writes the boot-icon file whether or not the system-icon file could be
// written, and says "finished" only when both were.  The boot-icon file is small
// enough to sit whole in a stream's buffer: its full disk shows only if the write is
// checked to its end.
const std::vector<Program> programs{
    {"bmp2icn",
     BMP2ICN,
     "sheet.bmp",
     "Usage: bmp2icn [--threshold N] [--invert] [--exit-code] SHEET.bmp",
     {name_a_bmp},
     {{"sheet.bmp", sheet_bmp, {open_failed}}},
     {{test::system_icon_file.name, want_system_icon, {texts::system_create_failed}, {texts::system_write_failed}},
      {test::boot_icon_file.name, want_boot_icon, {texts::boot_create_failed}, {texts::boot_write_failed}}},
     {{"Empty", 0, [] { return Bytes{}; }, {header_1, cannot_convert}},
      {"NotBmp", 0, [] { return Bytes(14, 0); }, {not_bmp, cannot_convert}},
      {"EndsInHeaderArea", 0, [] { return test::cut(sheet_bmp(), 30); }, {header_2, cannot_convert}},
      {"SixtyFourBits",
       0,
       [] { return changed_sheet([](test::BmpRecipe& r) { r.bit_count = 64; }); },
       {texts::sheet_depth, cannot_convert}},
      {"Jpeg",
       0,
       [] { return changed_sheet([](test::BmpRecipe& r) { r.compression = 4; }); },
       {compressed, cannot_convert}},
      {"Width511",
       0,
       [] { return changed_sheet([](test::BmpRecipe& r) { r.width = 511; }); },
       {texts::too_narrow, cannot_convert}},
      {"Height543",
       0,
       [] { return changed_sheet([](test::BmpRecipe& r) { r.height = 543; }); },
       {texts::too_short, cannot_convert}},
      {"Width2049",
       0,
       [] { return changed_sheet([](test::BmpRecipe& r) { r.width = 2049; }); },
       {texts::too_wide, cannot_convert}},
      {"EndsOneByteShort", 0, [] { return one_byte_short(sheet_bmp()); }, {read_failed, cannot_convert}},
      {"RunPastARow",
       0,
       [] {
           return test::with_codes(changed_sheet([](test::BmpRecipe& r) { r.compression = 1; }),
                                   {255, 0, 255, 0, 3, 0});
       },
       {damaged, cannot_convert}}},
     messages_of(icon::msg::vocabulary),
     {texts::system_write_failed, texts::boot_write_failed},
     {}},
    {"bmp2lgo",
     BMP2LGO,
     "logo.bmp",
     "Usage: bmp2lgo [--exit-code] PICTURE.bmp",
     {name_a_bmp},
     {{"logo.bmp", logo_bmp, {open_failed}}},
     {{test::logo_file.name, want_logo, {create_failed}, {write_failed}}},
     {{"Empty", 0, [] { return Bytes{}; }, {header_1, cannot_convert}},
      {"NotBmp", 0, [] { return Bytes(14, 0); }, {not_bmp, cannot_convert}},
      {"EndsInHeaderArea", 0, [] { return test::cut(logo_bmp(), 30); }, {header_2, cannot_convert}},
      {"SixtyFourBits",
       0,
       [] { return changed_logo([](test::BmpRecipe& r) { r.bit_count = 64; }); },
       {texts::logo_depth, cannot_convert}},
      {"Jpeg",
       0,
       [] { return changed_logo([](test::BmpRecipe& r) { r.compression = 4; }); },
       {compressed, cannot_convert}},
      {"Width263",
       0,
       [] { return changed_logo([](test::BmpRecipe& r) { r.width = 263; }); },
       {texts::width_wrong, cannot_convert}},
      {"Height114",
       0,
       [] { return changed_logo([](test::BmpRecipe& r) { r.height = 114; }); },
       {texts::height_wrong, cannot_convert}},
      {"EndsOneByteShort", 0, [] { return one_byte_short(logo_bmp()); }, {read_failed, cannot_convert}},
      {"RunPastARow",
       0,
       [] {
           return test::with_codes(changed_logo([](test::BmpRecipe& r) { r.compression = 2; }), {255, 0x12, 10, 0x34});
       },
       {damaged, cannot_convert}},
      {"IndexAbove15",
       0,
       [] {
           return changed_logo([](test::BmpRecipe& r) {
               r.bit_count = 8;
               r.pixel = [](int x, int y) { return x == 7 && y == 100 ? 16U : logo_pixel(x, y); };
           });
       },
       {texts::too_many, cannot_convert}}},
     messages_of(logo::msg::vocabulary),
     {write_failed},
     {}},
    {"icn2bmp",
     ICN2BMP,
     "sheet.bmp",
     "Usage: icn2bmp [-f | --force] [--exit-code] OUT.bmp",
     {name_a_bmp},
     {{test::system_icon_file.name, system_icon_input, {texts::system_open_failed, cannot_convert}},
      {test::boot_icon_file.name, boot_icon_input, {texts::boot_open_failed, cannot_convert}}},
     {{"sheet.bmp", want_icon_sheet, {create_failed}, {write_failed}}},
     {{"SystemIconFileShort", 0, [] { return one_byte_short(system_icon_input()); }, {read_failed, cannot_convert}},
      {"BootIconFileShort", 1, [] { return one_byte_short(boot_icon_input()); }, {read_failed, cannot_convert}}},
     messages_of(icn2bmp::msg::vocabulary),
     {write_failed},
     {same_file, cannot_convert}},
    {"lgo2bmp",
     LGO2BMP,
     "logo.bmp",
     "Usage: lgo2bmp [-f | --force] [--exit-code] OUT.bmp",
     {name_a_bmp},
     {{test::logo_file.name, logo_input, {open_failed, cannot_convert}}},
     {{"logo.bmp", want_logo_picture, {create_failed}, {write_failed}}},
     {{"Short", 0, [] { return one_byte_short(logo_input()); }, {read_failed, cannot_convert}},
      {"NotALogo", 0, [] { return Bytes(test::logo_file.size, 0xFF); }, {texts::not_logo, cannot_convert}}},
     messages_of(lgo2bmp::msg::vocabulary),
     {write_failed},
     {same_file, cannot_convert}},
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

// The names a run's folder holds afterwards: the inputs and the outputs, no more.
std::vector<std::string> inputs_and_outputs(const Program& program)
{
    std::vector<std::string> files;
    for (const Input& i : program.inputs) {
        files.push_back(i.name);
    }
    for (const Output& o : program.outputs) {
        files.push_back(o.name);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// An output there from before the run, unlike anything a run writes: a small BMP, an
// earlier drawing, which icn2bmp and lgo2bmp replace when forced.
Bytes old_output(std::size_t index)
{
    test::BmpRecipe recipe;
    recipe.width = 20 + static_cast<std::int32_t>(index);
    recipe.height = 10;
    recipe.pixel = [index](int x, int y) { return static_cast<unsigned>(x * y + index) % 256U; };
    return make_bmp(recipe);
}

// The arguments of a run that replaces outputs there from before: a program that
// draws a picture replaces one only with --force.
std::vector<std::string> replacing(const Program& program)
{
    if (program.name.ends_with("2bmp")) {
        return {"--force", program.argument};
    }
    return {program.argument};
}

// Outputs `first` on are there from before the run.
void put_old_outputs(const Program& program, const fs::path& dir, std::size_t first = 0)
{
    for (std::size_t i = first; i < program.outputs.size(); ++i) {
        test::write_file(dir / program.outputs[i].name, old_output(i));
    }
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

// One part for each entry of each program's list `entries`: its inputs, its outputs
// or its refused inputs.
template <typename Entry>
std::vector<Part> each_of(std::vector<Entry> Program::*entries)
{
    std::vector<Part> parts;
    for (const Program& p : programs) {
        const std::vector<Entry>& list = p.*entries;
        for (std::size_t i = 0; i < list.size(); ++i) {
            parts.push_back({&p, i, p.name + "_" + list[i].name});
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

// What a directory needs beyond the program's inputs for one run.
using Arrange = std::function<void(const ProgramDir&)>;

// Input `refused.input` in the directory is the refused one.
Arrange put(const Program& program, const Refused& refused)
{
    return [&program, &refused](const ProgramDir& here) {
        test::write_file(here.dir / program.inputs[refused.input].name, refused.bytes());
    };
}

// A run that must refuse: it prints `texts`, and leaves the directory as it was,
// whether the outputs are there from before or not, or, of two, only the second.
void expect_refused(const Program& program, std::size_t missing, const std::vector<std::string>& args,
                    const Texts& texts, const Arrange& arrange = {})
{
    const std::size_t outputs = program.outputs.size();
    std::vector<std::size_t> firsts_old{outputs, 0};
    if (outputs > 1) {
        firsts_old.push_back(outputs - 1);
    }
    for (const std::size_t first_old : firsts_old) {
        SCOPED_TRACE(first_old == outputs ? "no outputs before"
                     : first_old == 0     ? "outputs there from before"
                                          : "only the last output there from before");
        const ProgramDir here(program, missing);
        if (arrange) {
            arrange(here);
        }
        put_old_outputs(program, here.dir.path(), first_old);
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

// A file name after the first is neither read nor written, and a line on standard
// error names it, or of many names two and counts the rest.
TEST_P(EachProgram, FurtherFileNamesAreNamedAndNotTaken)
{
    const std::string not_taken = program.name.ends_with("2bmp") ? " not written" : " not converted";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{program.argument, "other.bmp"}, "other.bmp was" + not_taken},
        {{program.argument, "--", "-c.bmp"}, "-c.bmp was" + not_taken},
        {{program.argument, "b.bmp", "c.bmp"}, "b.bmp and c.bmp were" + not_taken},
        {{program.argument, "b.bmp", "c.bmp", "d.bmp"}, "b.bmp, c.bmp and d.bmp were" + not_taken},
        {{program.argument, "b.bmp", "c.bmp", "d.bmp", "e.bmp", "f.bmp"},
         "b.bmp, c.bmp and 3 more files were" + not_taken},
    };
    for (const auto& [args, line] : cases) {
        SCOPED_TRACE(line);
        const ProgramDir here(program);
        const test::RunResult r = here.run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, said({finished}));
        EXPECT_NE(r.errors.find(program.name + ": warning: one picture a run: " + line + std::string(test::line_end)),
                  std::string::npos)
            << r.errors;
        here.expect_outputs();
        EXPECT_EQ(test::names(test::listing(here.dir.path())), inputs_and_outputs(program));
    }
}

TEST_P(EachProgram, ReplacesLongerOutputsWhole)
{
    const ProgramDir here(program);
    for (const Output& o : program.outputs) {
        test::BmpRecipe recipe;  // a BMP, as icn2bmp and lgo2bmp replace only a picture
        recipe.height = 600;
        test::write_file(here.dir / o.name, make_bmp(recipe));
    }
    const test::RunResult r = here.run(replacing(program));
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

INSTANTIATE_TEST_SUITE_P(Programs, EachInput, testing::ValuesIn(each_of(&Program::inputs)), test::case_name);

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
    if (test::full_disk_device == nullptr) {
        GTEST_SKIP() << "this system has no device that is always full, such as /dev/full";
    }
    const ProgramDir here(program);
    fs::create_symlink(test::full_disk_device, here.dir / output.name);
    const test::RunResult r = here.run({program.argument});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, said(output.when_full));
    EXPECT_TRUE(fs::is_symlink(here.dir / output.name));
    here.expect_outputs(GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Programs, EachOutput, testing::ValuesIn(each_of(&Program::outputs)), test::case_name);

class EachRefused : public testing::TestWithParam<Part> {
protected:
    const Program& program = *GetParam().program;
    const Refused& refused = program.refused[GetParam().index];
};

TEST_P(EachRefused, PrintsWhyAndTouchesNothing)
{
    expect_refused(program, SIZE_MAX, {program.argument}, refused.texts, put(program, refused));
}

INSTANTIATE_TEST_SUITE_P(Programs, EachRefused, testing::ValuesIn(each_of(&Program::refused)), test::case_name);

// The help and the version: asked for by an argument before "--", spelled exactly so,
// the first of them deciding.  Both print in English and do nothing else, whatever
// comes before or after them, a bad option or --exit-code too.
struct Request {
    std::string name;
    std::vector<std::string> args;
    bool help;  // else the version
};

const Request requests[] = {
    {"Help", {"--help"}, true},
    {"H", {"-h"}, true},
    {"Version", {"--version"}, false},
    {"V", {"-V"}, false},
    {"HelpBeforeAFile", {"--help", "picture.bmp"}, true},
    {"VersionBeforeHelp", {"-V", "--help"}, false},
    {"HelpAfterAFile", {"picture.bmp", "--help"}, true},
    {"VersionAfterAFile", {"picture.bmp", "-V"}, false},
    {"HelpAfterAnUnknownOption", {"-x", "picture.bmp", "-h"}, true},
    {"VersionWithExitCode", {"--exit-code", "--version"}, false},
    {"HelpBeforeDashDash", {"picture.bmp", "--help", "--", "-V"}, true},
};

TEST_P(EachProgram, AnswersTheHelpAndTheVersionAndTouchesNothing)
{
    for (const Request& request : requests) {
        SCOPED_TRACE(request.name);
        const ProgramDir here(program);
        const test::Listing before = test::listing(here.dir.path());
        const test::RunResult r = here.run(request.args);
        EXPECT_EQ(r.status, 0);
        const std::string printed = test::as_printed(r.output);
        if (request.help) {
            EXPECT_EQ(printed.substr(0, printed.find('\n')), program.usage);
        } else {
            EXPECT_EQ(printed, program.name + " " + PROJECT_VERSION + "\n");
        }
        test::expect_unchanged(here.dir.path(), before);
    }
}

// The help says what the program reads and writes, by name, and where to read more;
// it is plain ASCII in lines that fit a terminal of 80 columns.
TEST_P(EachProgram, HelpNamesItsFilesAndItsManualPage)
{
    const test::TempDir dir;
    const std::string help = test::as_printed(test::run(program.path, {"--help"}, dir.path()).output);
    for (const std::string& file : inputs_and_outputs(program)) {
        if (file != program.argument) {
            EXPECT_NE(help.find(file), std::string::npos) << file;
        }
    }
    const std::string manual = std::string(test::manual_before) + program.name + std::string(test::manual_after);
    EXPECT_NE(help.find(manual), std::string::npos);
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help.back(), '\n');
    std::size_t line_start = 0;
    for (std::size_t at = 0; at < help.size(); ++at) {
        EXPECT_TRUE(help[at] == '\n' || (help[at] >= ' ' && help[at] <= '~')) << "byte " << at;
        if (help[at] == '\n') {
            EXPECT_LE(at - line_start, 80U) << help.substr(line_start, at - line_start);
            line_start = at + 1;
        }
    }
}

// An argument that does not start with '-', or "-" alone, is a file name, and after
// "--" every argument is: each of these runs converts, its file being `file`.
struct Spelling {
    std::string name;
    std::vector<std::string> args;
    std::string file;
};

const Spelling file_names[] = {
    {"DotSlashHelp", {"./--help"}, "--help"},
    {"DashDashThenHelp", {"--", "--help"}, "--help"},
    {"DashDashThenV", {"--", "-V"}, "-V"},
    {"DashDashThenDashDash", {"--", "--"}, "--"},
    {"DashDashThenAFile", {"--", "picture.bmp", "--help"}, "picture.bmp"},
    {"DashDashThenAnOptionsName", {"--", "--exit-code"}, "--exit-code"},
    {"DashDashAfterAnOption", {"--exit-code", "--", "-x"}, "-x"},
    {"OneDash", {"-"}, "-"},
    {"OneDashAfterAnOption", {"--exit-code", "-"}, "-"},
};

TEST_P(EachProgram, OtherFirstArgumentsAreFileNames)
{
    // The reverse programs write only a picture's name: there the file spelled ends in .bmp.
    const bool writes_argument = std::any_of(program.outputs.begin(), program.outputs.end(),
                                             [&](const Output& o) { return o.name == program.argument; });
    for (const Spelling& spelling : file_names) {
        SCOPED_TRACE(spelling.name);
        // A lone "-" is a file name, but no picture's name: "-.bmp" would be an option.
        if (writes_argument && spelling.file == "-") {
            continue;
        }
        const test::TempDir dir;
        const bool add_ending = writes_argument && !spelling.file.ends_with(".bmp");
        const std::string file = add_ending ? spelling.file + ".bmp" : spelling.file;
        std::vector<std::string> args = spelling.args;
        if (add_ending) {
            args.back() += ".bmp";
        }
        const auto named = [&](const std::string& name) { return name == program.argument ? file : name; };
        for (const Input& i : program.inputs) {
            test::write_file(dir / named(i.name), i.bytes());
        }
        const test::RunResult r = test::run(program.path, args, dir.path());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, said({finished}));
        for (const Output& o : program.outputs) {
            ASSERT_TRUE(fs::is_regular_file(dir / named(o.name))) << named(o.name);
            EXPECT_EQ(test::read_file(dir / named(o.name)), o.want()) << named(o.name);
        }
    }
}

TEST_P(EachProgram, DashDashAloneAsksForTheFile)
{
    expect_refused(program, SIZE_MAX, {"--"}, program.no_argument);
}

// An argument before "--" that starts with '-' and is none of the program's options
// is refused as a run without a file is, before or after the file, with a line
// naming it and the options there are; nothing is read or written.
TEST_P(EachProgram, RefusesAnUnknownOptionAnywhere)
{
    std::vector<std::string> unknown{"-x",         "-help",     "--HELP",        "-v",         "-hV",
                                     "--help=all", "--helpful", "--exit-code=1", "--force=yes"};
    // Each program's options are unknown to the others.
    if (program.name != "bmp2icn") {
        unknown.insert(unknown.end(), {"--threshold", "--threshold=128", "--invert"});
    }
    if (!program.name.ends_with("2bmp")) {
        unknown.insert(unknown.end(), {"-f", "--force"});
    }
    for (const std::string& option : unknown) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{option, program.argument}, std::vector<std::string>{program.argument, option}}) {
            SCOPED_TRACE(args[0] + " " + args[1]);
            const ProgramDir here(program);
            put_old_outputs(program, here.dir.path());
            const test::Listing before = test::listing(here.dir.path());
            const test::RunResult r = here.run(args);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.output, said(program.no_argument));
            EXPECT_EQ(r.errors.rfind(program.name + ": " + option + " is no option; the options are ", 0), 0U)
                << r.errors;
            test::expect_unchanged(here.dir.path(), before);
        }
    }
}

// Each option of each program does the same before the file, after it, or between
// further options: the same messages, the same outputs.
struct Placed {
    std::string program;
    std::vector<std::vector<std::string>> options;  // each with its value
    bool changes_outputs;                           // the outputs differ from those of a run without the options
};

const Placed placed_options[] = {
    // The sheet's colour 3 is #030303, dark: read by brightness it is ink too.
    {"bmp2icn", {{"--threshold", "128"}}, true},
    {"bmp2icn", {{"--threshold=128"}}, true},
    {"bmp2icn", {{"--threshold", "1"}}, false},
    {"bmp2icn", {{"--invert"}}, true},
    {"bmp2icn", {{"--exit-code"}, {"--threshold", "128"}}, true},
    {"bmp2lgo", {{"--exit-code"}}, false},
    {"icn2bmp", {{"-f"}}, true},
    {"icn2bmp", {{"--force"}, {"--exit-code"}}, true},
    {"lgo2bmp", {{"--force"}}, true},
    {"lgo2bmp", {{"--exit-code"}, {"-f"}}, true},
};

TEST_P(EachProgram, TakesItsOptionsBeforeOrAfterTheFile)
{
    // What a run of these arguments prints, and the outputs it leaves with old outputs
    // there before, which only -f lets a drawing replace.
    const auto outputs_of = [&](const std::vector<std::string>& args) {
        const ProgramDir here(program);
        put_old_outputs(program, here.dir.path());
        const test::RunResult r = here.run(args);
        EXPECT_EQ(r.status, 0);
        std::vector<Bytes> outputs{Bytes(r.output.begin(), r.output.end())};
        for (const Output& o : program.outputs) {
            outputs.push_back(test::read_file(here.dir / o.name));
        }
        return outputs;
    };
    const std::vector<Bytes> plain = outputs_of({program.argument});
    for (const Placed& p : placed_options) {
        if (p.program != program.name) {
            continue;
        }
        const auto joined = [&](std::size_t file_at) {
            std::vector<std::string> args;
            for (std::size_t g = 0; g <= p.options.size(); ++g) {
                if (g == file_at) {
                    args.push_back(program.argument);
                }
                if (g < p.options.size()) {
                    args.insert(args.end(), p.options[g].begin(), p.options[g].end());
                }
            }
            return args;
        };
        const std::vector<std::string> before = joined(p.options.size());
        SCOPED_TRACE(testing::PrintToString(before));
        const std::vector<Bytes> want = outputs_of(before);
        EXPECT_EQ(want != plain, p.changes_outputs);
        for (std::size_t file_at = 0; file_at < p.options.size(); ++file_at) {
            SCOPED_TRACE(testing::PrintToString(joined(file_at)));
            EXPECT_EQ(outputs_of(joined(file_at)), want);
        }
    }
}

// Every run of a program the table above describes, with every message it prints.
struct Scene {
    std::string name;
    const Program* program;
    std::size_t missing;  // the input left out, or SIZE_MAX
    Arrange arrange;
    std::vector<std::string> args;
    Texts texts;
};

std::vector<Scene> each_scene()
{
    std::vector<Scene> scenes;
    for (const Program& p : programs) {
        const std::string& name = p.name;
        scenes.push_back({name + "_NoArgument", &p, SIZE_MAX, {}, {}, p.no_argument});
        scenes.push_back({name + "_Converts", &p, SIZE_MAX, {}, {p.argument}, {finished}});
        for (std::size_t i = 0; i < p.inputs.size(); ++i) {
            scenes.push_back(
                {name + "_" + p.inputs[i].name + "_Missing", &p, i, {}, {p.argument}, p.inputs[i].when_missing});
        }
        for (const Refused& refused : p.refused) {
            scenes.push_back({name + "_" + refused.name, &p, SIZE_MAX, put(p, refused), {p.argument}, refused.texts});
        }
        if (!p.when_writing_an_input.empty()) {
            // The name of a host file this program does not read, in capitals.
            const std::string host_file = p.name == "icn2bmp" ? "QEL_SYS4.LGO" : "QEL_SYS2.ICN";
            scenes.push_back(
                {name + "_HostFileNameAsOutput", &p, SIZE_MAX, {}, {host_file}, {name_a_bmp_output, cannot_convert}});
            for (const Input& i : p.inputs) {
                scenes.push_back(
                    {name + "_" + i.name + "_AsOutput", &p, SIZE_MAX, {}, {i.name}, p.when_writing_an_input});
            }
        }
        if (p.when_writing_an_input.empty()) {
            // The forward programs' picture given under an output's name.
            for (const Output& o : p.outputs) {
                const fs::path output_name = o.name;
                const Input& input = p.inputs[0];
                scenes.push_back({name + "_" + o.name + "_IsTheInput",
                                  &p,
                                  SIZE_MAX,
                                  [output_name, &input](const ProgramDir& here) {
                                      test::write_file(here.dir / output_name, input.bytes());
                                  },
                                  {o.name},
                                  {same_file, cannot_convert}});
            }
        }
        for (const Output& o : p.outputs) {
            const fs::path output_name = o.name;
            scenes.push_back({name + "_" + o.name + "_Blocked",
                              &p,
                              SIZE_MAX,
                              [output_name](const ProgramDir& here) { fs::create_directory(here.dir / output_name); },
                              {p.argument},
                              o.when_blocked});
            if (test::full_disk_device != nullptr) {
                scenes.push_back({name + "_" + o.name + "_Full",
                                  &p,
                                  SIZE_MAX,
                                  [output_name](const ProgramDir& here) {
                                      fs::create_symlink(test::full_disk_device, here.dir / output_name);
                                  },
                                  {p.argument},
                                  o.when_full});
            }
        }
    }
    return scenes;
}

// The scenes show every message of each program's table at least once, so each one
// is seen below on every kind of screen; all but the key message, which only a run
// started on its own on Windows prints, in its console (tests/windows_drop_test.sh).
// Without a device that is always full, no scene shows the write failures either.
TEST(Scenes, ShowEveryMessageOfEachProgram)
{
    const std::vector<Scene> scenes = each_scene();
    for (const Program& p : programs) {
        for (const text::Message* m : p.vocabulary) {
            const auto in = [m](const Texts& texts) {
                return std::find(texts.begin(), texts.end(), m->utf8) != texts.end();
            };
            const bool only_on_a_full_disk =
                test::full_disk_device == nullptr &&
                std::any_of(p.outputs.begin(), p.outputs.end(), [&](const Output& o) { return in(o.when_full); });
            if (m == &text::press_any_key || only_on_a_full_disk) {
                continue;
            }
            const bool shown = std::any_of(scenes.begin(), scenes.end(),
                                           [&](const Scene& s) { return s.program == &p && in(s.texts); });
            EXPECT_TRUE(shown) << p.name << " never prints \"" << m->english << "\" in a scene";
        }
    }
}

// With --exit-code, before or after the other arguments, every scene prints what it
// prints without, and ends with 0 when it finished, 2 when no file was named, and 1
// on every other path: an input, a host file or the destination refused, or an
// output that failed (of bmp2icn's pair, either).
TEST(Scenes, ExitCodeTellsTheOutcome)
{
    for (const Scene& scene : each_scene()) {
        SCOPED_TRACE(scene.name);
        const bool finished_normally = std::find(scene.texts.begin(), scene.texts.end(), finished) != scene.texts.end();
        const int want = finished_normally ? 0 : scene.texts == scene.program->no_argument ? 2 : 1;
        std::vector<std::string> first{"--exit-code"};
        first.insert(first.end(), scene.args.begin(), scene.args.end());
        std::vector<std::string> last = scene.args;
        last.emplace_back("--exit-code");
        for (const std::vector<std::string>& args : {first, last}) {
            const ProgramDir here(*scene.program, scene.missing);
            if (scene.arrange) {
                scene.arrange(here);
            }
            const test::RunResult r = here.run(args);
            EXPECT_EQ(r.status, want) << testing::PrintToString(args);
            EXPECT_EQ(r.output, said(scene.texts)) << testing::PrintToString(args);
        }
    }
}

// A command line refused ends with 2 under --exit-code, wherever the fault is; a
// run that is given the help or the version, with 0.
TEST_P(EachProgram, ExitCodeTwoForABadCommandLine)
{
    std::vector<std::vector<std::string>> bad{
        {"--exit-code"},
        {"--exit-code", "--"},
        {"--exit-code", "-x", program.argument},
        {program.argument, "--bogus", "--exit-code"},
    };
    if (program.name == "bmp2icn") {
        bad.push_back({"--threshold", "0", program.argument, "--exit-code"});
        bad.push_back({"--exit-code", program.argument, "--threshold"});
        bad.push_back({program.argument, "--exit-code", "--threshold=x"});
    }
    for (const std::vector<std::string>& args : bad) {
        SCOPED_TRACE(testing::PrintToString(args));
        const ProgramDir here(program);
        const test::Listing before = test::listing(here.dir.path());
        const test::RunResult r = here.run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.output, said(program.no_argument));
        test::expect_unchanged(here.dir.path(), before);
    }
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--exit-code", "--help", "-x"},
                                                 std::vector<std::string>{"-x", "--version", "--exit-code"}}) {
        EXPECT_EQ(ProgramDir(program).run(args).status, 0) << testing::PrintToString(args);
    }
}

// Where the messages are shown: the screen, the character set its locale gives
// (as `locale charmap` names it), and whether the messages must arrive as UTF-8
// there; every other screen gets the Shift-JIS bytes.
struct Showing {
    std::string name;
    test::Screen screen;
    std::string charmap;
    bool utf8;
};

const std::string ascii = "ANSI_X3.4-1968";

std::vector<Showing> showings()
{
    std::vector<Showing> all{
        {"TerminalUtf8", {true, {"LC_ALL=C.UTF-8"}}, "UTF-8", true},
        {"TerminalUtf8FromLang", {true, {"LANG=C.UTF-8"}}, "UTF-8", true},
        {"TerminalUtf8ButCTypeC", {true, {"LANG=C.UTF-8", "LC_CTYPE=C"}}, ascii, false},
        {"TerminalC", {true, {"LC_ALL=C"}}, ascii, false},
        {"TerminalLocaleMissing", {true, {"LC_ALL=xx_NOWHERE.UTF-8"}}, ascii, false},
        {"PipeUtf8", {false, {"LC_ALL=C.UTF-8"}}, "UTF-8", false},
        {"PipeC", {false, {"LC_ALL=C"}}, ascii, false},
    };
    if (!std::string(SHIFT_JIS_LOCALES).empty()) {
        all.push_back(
            {"TerminalShiftJis", {true, {"LOCPATH=" SHIFT_JIS_LOCALES, "LC_ALL=ja_JP.SJIS"}}, "SHIFT_JIS", false});
    }
    // Where there are no such terminals, the pipes alone.
    if (!test::has_terminals) {
        std::erase_if(all, [](const Showing& s) { return s.screen.terminal; });
    }
    return all;
}

// The locale of each showing is the one the system runs it in, so that a showing
// cannot pass only because its locale failed to load.
class Locale : public testing::TestWithParam<Showing> {};

TEST_P(Locale, GivesItsCharacterSet)
{
    if (!test::has_terminals) {
        GTEST_SKIP() << "no POSIX locales here: a locale is nothing to the programs";
    }
    const test::TempDir dir;
    const test::RunResult r = test::run("/bin/sh", {"-c", "locale charmap 2>/dev/null"}, dir.path(), GetParam().screen);
    EXPECT_EQ(r.output, GetParam().charmap + "\n");
}

INSTANTIATE_TEST_SUITE_P(Showings, Locale, testing::ValuesIn(showings()), test::case_name);

class Shown : public testing::TestWithParam<std::tuple<Scene, Showing>> {};

TEST_P(Shown, EveryMessageInTheScreensForm)
{
    const auto& [scene, showing] = GetParam();
    const ProgramDir here(*scene.program, scene.missing);
    if (scene.arrange) {
        scene.arrange(here);
    }
    const test::RunResult r = test::run(scene.program->path, scene.args, here.dir.path(), showing.screen);
    EXPECT_EQ(r.status, 0);
    std::string want;
    for (const std::u8string& text : scene.texts) {
        want += showing.utf8 ? std::string(text.begin(), text.end()) + "\n" : test::message(text);
    }
    EXPECT_EQ(r.output, want);
}

INSTANTIATE_TEST_SUITE_P(Programs, Shown,
                         testing::Combine(testing::ValuesIn(each_scene()), testing::ValuesIn(showings())),
                         [](const testing::TestParamInfo<std::tuple<Scene, Showing>>& p) {
                             return test::identifier(std::get<0>(p.param).name + "_" + std::get<1>(p.param).name);
                         });

// What keeps a file the user has from being lost.  Each output is replaced whole or
// not at all, by way of a temporary file ".NAME.XXXXXX" beside it.

// ".NAME.XXXXXX": the temporary file of output NAME that a killed run leaves.
bool is_temporary_of(const std::string& entry, const std::string& output)
{
    return entry.size() == output.size() + 8 && entry.starts_with("." + output + ".");
}

std::chrono::microseconds since(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
}

TEST_P(EachProgram, KilledAtAnyMomentLeavesEachOutputOldOrNew)
{
    const ProgramDir here(program);
    // The kills are spread over a whole run as long as it takes here, so that some
    // fall before the writes, some while they go on and some after the end.
    constexpr int timed_runs = 5;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < timed_runs; ++i) {
        ASSERT_EQ(here.run(replacing(program)).output, said({finished}));
    }
    const std::chrono::microseconds run_time = since(begin) / timed_runs;
    std::mt19937 random(11);
    std::uniform_int_distribution<std::chrono::microseconds::rep> delay(0, run_time.count() * 5 / 4);

    const std::vector<std::string> keep = inputs_and_outputs(program);
    int old_left = 0;
    int new_left = 0;
    for (int kill = 0; kill < 300; ++kill) {
        put_old_outputs(program, here.dir.path());
        const std::chrono::microseconds after(delay(random));
        test::finish(test::start(program.path, replacing(program), here.dir.path()), after);
        for (std::size_t i = 0; i < program.outputs.size(); ++i) {
            const Output& o = program.outputs[i];
            const Bytes now = test::read_file(here.dir / o.name);
            const bool old = now == old_output(i);
            ASSERT_TRUE(old || now == o.want())
                << o.name << " is neither the old file nor the new one after a kill at " << after.count() << " us";
            ++(old ? old_left : new_left);
        }
        for (const fs::directory_entry& e : fs::directory_iterator(here.dir.path())) {
            const std::string name = e.path().filename().string();
            if (std::find(keep.begin(), keep.end(), name) == keep.end()) {
                ASSERT_TRUE(std::any_of(program.outputs.begin(), program.outputs.end(),
                                        [&](const Output& o) { return is_temporary_of(name, o.name); }))
                    << name << " left by a kill at " << after.count() << " us";
                fs::remove(e.path());
            }
        }
    }
    EXPECT_GT(old_left, 0) << "no kill came before the outputs were replaced";
    EXPECT_GT(new_left, 0) << "no kill came after the outputs were replaced";
}

// A run costs little beyond its reads and writes only while the program loads no
// library but the C library: the C++ runtime library's loading alone takes longer
// than a whole conversion (a function's static guarded by it is enough to bring it in).
TEST_P(EachProgram, NeedsNoLibraryButTheCLibraryAndZlib)
{
#if !defined(__ELF__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers bring their own libraries; only ELF programs are looked into";
#endif
    const test::TempDir dir;
    const test::RunResult r = test::run("/bin/sh", {"-c", "readelf -d \"$0\"", program.path}, dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> needed;
    for (std::size_t at = 0; (at = r.output.find("Shared library: [", at)) != std::string::npos;) {
        at += 17;
        needed.push_back(r.output.substr(at, r.output.find(']', at) - at));
    }
    // zlib, which reads and writes PNG's compressed data, is the system's own.
    std::sort(needed.begin(), needed.end());
    EXPECT_EQ(needed, (std::vector<std::string>{"libc.so.6", "libz.so.1"}));
}

TEST_P(EachProgram, FileSizeLimitBelowEveryOutputLeavesTheOldOnes)
{
    if (!test::has_file_size_limits) {
        GTEST_SKIP() << "this system has no file-size limit for a process";
    }
    const ProgramDir here(program);
    put_old_outputs(program, here.dir.path());
    const test::Listing before = test::listing(here.dir.path());
    const test::RunResult r = test::run(program.path, replacing(program), here.dir.path(), {.file_size = 512});
    EXPECT_EQ(r.status, 0) << "ended by the limit's signal";
    EXPECT_EQ(r.output, said(program.when_no_room));
    test::expect_unchanged(here.dir.path(), before);
}

TEST_P(EachProgram, FullFileSystemLeavesTheOldOutputs)
{
    const test::TempDir root;
    const test::SmallDisk disk(root / "disk");
    if (!disk.mounted()) {
        GTEST_SKIP() << "no small file system can be mounted here (" << disk.why_not()
                     << "); CI runs as root, where it can";
    }
    for (const Input& i : program.inputs) {
        test::write_file(disk.path() / i.name, i.bytes());
    }
    put_old_outputs(program, disk.path());
    disk.fill();
    const test::Listing before = test::listing(disk.path());
    const test::RunResult r = test::run(program.path, replacing(program), disk.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, said(program.when_no_room));
    test::expect_unchanged(disk.path(), before);
}

TEST_P(EachOutput, ThroughALinkReplacesTheTargetAndTheLinkStays)
{
    if (!test::has_symlinks) {
        GTEST_SKIP() << "the tests cannot make symbolic links here";
    }
    struct Link {
        std::string name;
        std::string text;    // what the link holds
        std::string target;  // the file the run must write, from the run's folder
        bool there;          // whether the target is there before the run
        std::string step;    // a second link on the way, in card/, or none
    };
    const std::string n = output.name;
    const std::vector<Link> links{
        {"relative, into another folder", "card/" + n, "card/" + n, true, ""},
        {"absolute", "", "card/" + n, true, ""},
        {"to a file not there yet", "card/" + n, "card/" + n, false, ""},
        {"through a second link", "card/step", "card/" + n + ".real", true, n + ".real"},
    };
    for (const Link& link : links) {
        SCOPED_TRACE(link.name);
        const ProgramDir here(program);
        fs::create_directory(here.dir / "card");
        const std::string text = link.text.empty() ? (here.dir / link.target).string() : link.text;
        fs::create_symlink(text, here.dir / n);
        if (!link.step.empty()) {
            fs::create_symlink(link.step, here.dir / "card/step");
        }
        if (link.there) {
            test::write_file(here.dir / link.target, old_output(0));
        }

        EXPECT_EQ(here.run(replacing(program)).output, said({finished}));
        ASSERT_TRUE(fs::is_symlink(here.dir / n));
        EXPECT_EQ(fs::read_symlink(here.dir / n).string(), text);
        EXPECT_EQ(test::read_file(here.dir / link.target), output.want());
        here.expect_outputs();
        std::vector<std::string> card{fs::path(link.target).filename().string()};
        if (!link.step.empty()) {
            card.emplace_back("step");
        }
        std::sort(card.begin(), card.end());
        EXPECT_EQ(test::names(test::listing(here.dir / "card")), card);
        std::vector<std::string> top = inputs_and_outputs(program);
        top.insert(std::upper_bound(top.begin(), top.end(), "card"), "card");
        EXPECT_EQ(test::names(test::listing(here.dir.path())), top);
    }
}

TEST_P(EachOutput, ALinkToDevNullTakesTheBytesAndStaysALink)
{
    if (!test::has_symlinks) {
        GTEST_SKIP() << "the tests cannot make symbolic links here";
    }
    const ProgramDir here(program);
    fs::create_symlink("/dev/null", here.dir / output.name);
    EXPECT_EQ(here.run({program.argument}).output, said({finished}));
    EXPECT_TRUE(fs::is_symlink(here.dir / output.name));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    here.expect_outputs(GetParam().index);
    EXPECT_EQ(test::names(test::listing(here.dir.path())), inputs_and_outputs(program));
}

TEST_P(EachOutput, BlockedByALinkToADirectory)
{
    if (!test::has_symlinks) {
        GTEST_SKIP() << "the tests cannot make symbolic links here";
    }
    const ProgramDir here(program);
    fs::create_directory(here.dir / "folder");
    fs::create_symlink("folder", here.dir / output.name);
    EXPECT_EQ(here.run({program.argument}).output, said(output.when_blocked));
    EXPECT_TRUE(fs::is_symlink(here.dir / output.name));
    EXPECT_TRUE(fs::is_empty(here.dir / "folder"));
    here.expect_outputs(GetParam().index);
}

TEST_P(EachOutput, KeepsTheReplacedFilesPermissionBits)
{
    if (!test::has_permission_bits) {
        GTEST_SKIP() << "files here have no permission bits";
    }
    for (const auto mode : {fs::perms(0600), fs::perms(0640), fs::perms(0754)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const ProgramDir here(program);
        test::write_file(here.dir / output.name, old_output(0));
        fs::permissions(here.dir / output.name, mode);
        EXPECT_EQ(here.run(replacing(program)).output, said({finished}));
        EXPECT_EQ(fs::status(here.dir / output.name).permissions(), mode);
        here.expect_outputs();
    }
}

TEST_P(EachOutput, ANewFileGetsWhatTheUmaskLeaves)
{
    if (!test::has_permission_bits) {
        GTEST_SKIP() << "files here have no permission bits and no umask";
    }
    for (const auto& [mask, mode] : {std::pair{022, 0644}, {027, 0640}, {077, 0600}, {0, 0666}}) {
        SCOPED_TRACE(mask);
        const ProgramDir here(program);
        const test::Umask set(static_cast<unsigned>(mask));
        EXPECT_EQ(here.run({program.argument}).output, said({finished}));
        EXPECT_EQ(fs::status(here.dir / output.name).permissions(), fs::perms(mode));
    }
}

// The reverse programs read the host's files and write the picture their argument
// names: never over one of those files.
class EachHostInput : public testing::TestWithParam<Part> {
protected:
    const Program& program = *GetParam().program;
    const Input& input = program.inputs[GetParam().index];
};

std::vector<Part> each_host_input()
{
    std::vector<Part> parts;
    for (const Part& part : each_of(&Program::inputs)) {
        if (!part.program->when_writing_an_input.empty()) {
            parts.push_back(part);
        }
    }
    return parts;
}

TEST_P(EachHostInput, NamedAsTheOutputIsRefusedHoweverSpelled)
{
    const ProgramDir here(program);
    std::vector<std::string> spellings{input.name, "./" + input.name, (here.dir / input.name).string(), "hard.bmp"};
    fs::create_hard_link(here.dir / input.name, here.dir / "hard.bmp");
    if (test::has_symlinks) {
        fs::create_symlink(input.name, here.dir / "link.bmp");
        spellings.emplace_back("link.bmp");
    }
    const test::Listing before = test::listing(here.dir.path());
    for (const std::string& spelling : spellings) {
        SCOPED_TRACE(spelling);
        const test::RunResult r = here.run({spelling});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, said(program.when_writing_an_input));
        test::expect_unchanged(here.dir.path(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, EachHostInput, testing::ValuesIn(each_host_input()), test::case_name);

}  // namespace
