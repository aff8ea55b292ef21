// What all four programs do alike, run as a user runs them in a temporary directory,
// over one table of the programs: no argument, an input missing, further arguments,
// existing outputs, and an output that cannot be written, because a directory of its
// name blocks it or because it is a link to a full disk.  Then what keeps a file the
// user has from being lost: a run killed at any moment, a file-size limit, a full file
// system, links followed to their targets, devices, permission bits, and the reverse
// programs' refusal to write over their own input.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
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
    Texts when_no_room;           // no output's bytes fit: a full disk, or a file-size limit
    Texts when_writing_an_input;  // the argument names one of the inputs; none: it names the input
};

const std::u8string name_a_bmp = u8"BMPファイルを指定してください\n";
const std::u8string finished = u8"正常終了\n";
const std::u8string cannot_convert = u8"変換できませんでした\n";
const std::u8string open_failed = u8"読み込みファイルのオープンに失敗しました\n";
const std::u8string create_failed = u8"書き込みファイルのオープンに失敗しました\n";
const std::u8string write_failed = u8"書き込みに失敗しました\n";
const std::u8string same_file = u8"出力ファイルが入力ファイルと同じです\n";

// bmp2icn writes the boot-icon file whether or not the system-icon file could be
// written, and says "finished" only when both were.  The boot-icon file is small
// enough to sit whole in a stream's buffer: its full disk shows only if the write is
// checked to its end.
const std::vector<Program> programs{
    {"bmp2icn",
     BMP2ICN,
     "sheet.bmp",
     {name_a_bmp},
     {{"sheet.bmp", sheet_bmp, {open_failed}}},
     {{test::system_icon_file.name,
       want_system_icon,
       {u8"書き込みファイルのオープンに失敗しました(システムアイコン)\n"},
       {u8"書き込みに失敗しました(システムアイコン)\n"}},
      {test::boot_icon_file.name,
       want_boot_icon,
       {u8"書き込みファイルのオープンに失敗しました(ブートアイコン)\n"},
       {u8"書き込みに失敗しました(ブートアイコン)\n"}}},
     {u8"書き込みに失敗しました(システムアイコン)\n", u8"書き込みに失敗しました(ブートアイコン)\n"},
     {}},
    {"bmp2lgo",
     BMP2LGO,
     "logo.bmp",
     {name_a_bmp},
     {{"logo.bmp", logo_bmp, {open_failed}}},
     {{test::logo_file.name, want_logo, {create_failed}, {write_failed}}},
     {write_failed},
     {}},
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
     {{"sheet.bmp", want_icon_sheet, {create_failed}, {write_failed}}},
     {write_failed},
     {same_file, cannot_convert}},
    {"lgo2bmp",
     LGO2BMP,
     "logo.bmp",
     {name_a_bmp},
     {{test::logo_file.name, logo_input, {open_failed, cannot_convert}}},
     {{"logo.bmp", want_logo_picture, {create_failed}, {write_failed}}},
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

// What keeps a file the user has from being lost.  Each output is replaced whole or
// not at all, by way of a temporary file ".NAME.XXXXXX" beside it.

// An output there from before the run, unlike anything a run writes.
Bytes old_output(std::size_t index)
{
    return Bytes(3000 + index, static_cast<std::uint8_t>(0xA0 + index));
}

void put_old_outputs(const Program& program, const fs::path& dir)
{
    for (std::size_t i = 0; i < program.outputs.size(); ++i) {
        test::write_file(dir / program.outputs[i].name, old_output(i));
    }
}

// ".NAME.XXXXXX": the temporary file of output NAME that a killed run leaves.
bool is_temporary_of(const std::string& entry, const std::string& output)
{
    return entry.size() == output.size() + 8 && entry.starts_with("." + output + ".");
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
        ASSERT_EQ(here.run({program.argument}).output, said({finished}));
    }
    const std::chrono::microseconds run_time = since(begin) / timed_runs;
    std::mt19937 random(11);
    std::uniform_int_distribution<long> delay(0, run_time.count() * 5 / 4);

    const std::vector<std::string> keep = inputs_and_outputs(program);
    int old_left = 0;
    int new_left = 0;
    for (int kill = 0; kill < 300; ++kill) {
        put_old_outputs(program, here.dir.path());
        const std::chrono::microseconds after(delay(random));
        test::finish(test::start(program.path, {program.argument}, here.dir.path()), after);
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

TEST_P(EachProgram, FileSizeLimitBelowEveryOutputLeavesTheOldOnes)
{
    const ProgramDir here(program);
    put_old_outputs(program, here.dir.path());
    const test::Listing before = test::listing(here.dir.path());
    const test::RunResult r = test::run(program.path, {program.argument}, here.dir.path(), {.file_size = 512});
    EXPECT_EQ(r.status, 0) << "ended by the limit's signal";
    EXPECT_EQ(r.output, said(program.when_no_room));
    test::expect_unchanged(here.dir.path(), before);
}

// A 1 MiB tmpfs mounted on a new folder `at` while it lives; mounting needs root.
class SmallDisk {
public:
    explicit SmallDisk(fs::path at) : path_(std::move(at))
    {
        fs::create_directory(path_);
        mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") == 0;
        error_ = errno;
    }
    ~SmallDisk()
    {
        if (mounted_) {
            umount2(path_.c_str(), MNT_DETACH);
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    std::string why_not() const { return std::strerror(error_); }
    const fs::path& path() const { return path_; }

    // Takes every block left with one file.
    void fill() const
    {
        std::FILE* f = std::fopen((path_ / "filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const Bytes block(4096, 0xEE);
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
        }
        std::fclose(f);
    }

private:
    fs::path path_;
    bool mounted_;
    int error_;
};

TEST_P(EachProgram, FullFileSystemLeavesTheOldOutputs)
{
    const test::TempDir root;
    const SmallDisk disk(root / "disk");
    if (!disk.mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here (" << disk.why_not() << "); CI runs as root, where it can";
    }
    for (const Input& i : program.inputs) {
        test::write_file(disk.path() / i.name, i.bytes());
    }
    put_old_outputs(program, disk.path());
    disk.fill();
    const test::Listing before = test::listing(disk.path());
    const test::RunResult r = test::run(program.path, {program.argument}, disk.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, said(program.when_no_room));
    test::expect_unchanged(disk.path(), before);
}

TEST_P(EachOutput, ThroughALinkReplacesTheTargetAndTheLinkStays)
{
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

        EXPECT_EQ(here.run({program.argument}).output, said({finished}));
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
    for (const auto mode : {fs::perms(0600), fs::perms(0640), fs::perms(0754)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const ProgramDir here(program);
        test::write_file(here.dir / output.name, old_output(0));
        fs::permissions(here.dir / output.name, mode);
        EXPECT_EQ(here.run({program.argument}).output, said({finished}));
        EXPECT_EQ(fs::status(here.dir / output.name).permissions(), mode);
        here.expect_outputs();
    }
}

// The process's file-creation mask, set while it lives.
class Umask {
public:
    explicit Umask(mode_t mask) : old_(umask(mask)) {}
    ~Umask() { umask(old_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t old_;
};

TEST_P(EachOutput, ANewFileGetsWhatTheUmaskLeaves)
{
    for (const auto& [mask, mode] : {std::pair{022, 0644}, {027, 0640}, {077, 0600}, {0, 0666}}) {
        SCOPED_TRACE(mask);
        const ProgramDir here(program);
        const Umask set(static_cast<mode_t>(mask));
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
    for (const Part& part : each_input()) {
        if (!part.program->when_writing_an_input.empty()) {
            parts.push_back(part);
        }
    }
    return parts;
}

TEST_P(EachHostInput, NamedAsTheOutputIsRefusedHoweverSpelled)
{
    const ProgramDir here(program);
    fs::create_symlink(input.name, here.dir / "link.bmp");
    fs::create_hard_link(here.dir / input.name, here.dir / "hard.bmp");
    const test::Listing before = test::listing(here.dir.path());
    for (const std::string& spelling : {input.name, "./" + input.name, (here.dir / input.name).string(),
                                        std::string("link.bmp"), std::string("hard.bmp")}) {
        SCOPED_TRACE(spelling);
        const test::RunResult r = here.run({spelling});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, said(program.when_writing_an_input));
        test::expect_unchanged(here.dir.path(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, EachHostInput, testing::ValuesIn(each_host_input()), test::case_name);

}  // namespace
