// bmp2icn run as a user runs it, in a temporary directory: what only bmp2icn does,
// with its two outputs (what all four programs do alike, the conversion and the
// refusals among it, is in programs_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/cases.hpp"
#include "tests/file_layouts.hpp"
#include "tests/texts.hpp"

namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::message;

const std::string program = BMP2ICN;

// Index 0, the ink, on a lattice of about a fifth of the pixels; index 3 elsewhere.
unsigned ink_or_three(int x, int y)
{
    return (x * 7 + y * 13 + x * y) % 5 == 0 ? 0U : 3U;
}

test::BmpRecipe sheet()
{
    test::BmpRecipe recipe;
    recipe.pixel = ink_or_three;
    return recipe;
}

const test::IconFiles& want()
{
    static const test::IconFiles files = test::expected_icon_files(ink_or_three, 544);
    return files;
}

const std::string finished = message(texts::finished);

class Bmp2icn : public test::InFolder {
protected:
    Bmp2icn() : InFolder(program) {}
    fs::path input = dir / "sheet.bmp";
    fs::path system_icon = dir / "qel_sys2.icn";
    fs::path boot_icon = dir / "qel_sys5.ic2";

    void SetUp() override { test::write_file(input, make_bmp(sheet())); }
};

TEST_F(Bmp2icn, LongPathIsUsedWhole)
{
    // A path far over 127 characters, whose first 127 name another, existing file.
    fs::path deep = dir.path();
    std::string relative;
    // Six names of 40 letters, each with its slash, make relative 6 * 41 = 246 characters long.
    for (int i = 0; i < 6; ++i) {
        const std::string part(40, static_cast<char>('a' + i));
        deep /= part;
        relative += part + "/";
    }
    fs::create_directories(deep);
    fs::copy_file(input, deep / "sheet.bmp");
    // Three parts take 123 characters, so the cut falls four letters into the fourth and names a
    // file dddd beside the directory of 40 d's. Its parent exists only once create_directories has
    // run.
    test::write_file(dir / relative.substr(0, 127),
                     make_bmp(test::BmpRecipe{}));  // another sheet: a cut path would convert it
    // The 9 is the length of sheet.bmp, so the whole argument has 255 characters.
    ASSERT_GT(relative.size() + 9, 127U);

    EXPECT_EQ(run({relative + "sheet.bmp"}).output, finished);
    EXPECT_EQ(test::read_file(system_icon), want().system_icon);
}

TEST_F(Bmp2icn, BothOutputsFail)
{
    if (test::full_disk_device == nullptr) {
        GTEST_SKIP() << "this system has no device that is always full, such as /dev/full";
    }
    fs::create_directory(system_icon);
    fs::create_symlink(test::full_disk_device, boot_icon);
    EXPECT_EQ(run({"sheet.bmp"}).output, message(texts::system_create_failed) + message(texts::boot_write_failed));
}

TEST_F(Bmp2icn, FileSizeLimitBetweenTheTwoFilesKeepsTheOldSystemIconFile)
{
    if (!test::has_file_size_limits) {
        GTEST_SKIP() << "this system has no file-size limit for a process";
    }
    // 16 KiB: room for the boot-icon file, not for the system-icon file.
    test::write_file(system_icon, Bytes(777, 0x33));
    const test::RunResult r = run({"sheet.bmp"}, {.file_size = 16384});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, message(texts::system_write_failed));
    EXPECT_EQ(test::read_file(system_icon), Bytes(777, 0x33));
    EXPECT_EQ(test::read_file(boot_icon), want().boot_icon);
    EXPECT_EQ(test::names(test::listing(dir.path())),
              (std::vector<std::string>{"qel_sys2.icn", "qel_sys5.ic2", "sheet.bmp"}));
}

TEST_F(Bmp2icn, RunsAtOnceNeverLeaveAMixedPair)
{
    // A second sheet, unlike the first in both areas.
    const auto stripes = [](int x, int y) { return (x / 3 + y) % 4 == 0 ? 0U : 1U; };
    test::write_file(dir / "other.bmp",
                     make_bmp(test::changed(sheet(), [&](test::BmpRecipe& r) { r.pixel = stripes; })));
    const test::IconFiles other = test::expected_icon_files(stripes, 544);
    // If the sheets shared either output file, a mixed pair could pass for a matching one, so both
    // files must differ before the rounds mean anything.
    ASSERT_NE(other.system_icon, want().system_icon);
    ASSERT_NE(other.boot_icon, want().boot_icon);

    // Four runs at a time, the two sheets in turn: each round has many ways to interleave.
    for (int i = 0; i < 200; ++i) {
        std::vector<test::Started> runs;
        for (int k = 0; k < 4; ++k) {
            // All four are started before any is waited for, or they would not overlap. Round 0
            // starts sheet, other, sheet, other; round 1 begins with other, so neither sheet
            // always goes first.
            runs.push_back(test::start(program, {(i + k) % 2 == 0 ? "sheet.bmp" : "other.bmp"}, dir.path()));
        }
        // Every run has to end before the outputs are read, otherwise the two reads could straddle
        // a replacement and report a mix that did not last.
        for (const test::Started& started : runs) {
            ASSERT_EQ(test::finish(started).output, finished);
        }
        const Bytes system_bytes = test::read_file(system_icon);
        const Bytes boot_bytes = test::read_file(boot_icon);
        // Either sheet may win the round, but both files must come from the same one.
        const bool from_sheet = system_bytes == want().system_icon && boot_bytes == want().boot_icon;
        const bool from_other = system_bytes == other.system_icon && boot_bytes == other.boot_icon;
        ASSERT_TRUE(from_sheet || from_other) << "a mixed pair after round " << i + 1;
    }
}

}  // namespace
