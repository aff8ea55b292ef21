// icn2bmp run as a user runs it: the sheet it draws, read independently, and the
// round trip through bmp2icn back to the same two files (what all four programs do
// alike, the short inputs among it, is in programs_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/bmp_model.hpp"
#include "tests/cases.hpp"
#include "tests/file_layouts.hpp"
#include "tests/texts.hpp"

namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::le;
using test::message;

const std::string icn2bmp = ICN2BMP;
const std::string bmp2icn = BMP2ICN;
const std::string finished = message(texts::finished);

// Each test starts with both icon files, filled with random bytes, in its own folder. The bytes
// are also kept in members, so a test can compare against them after the files have been changed
// or removed.
class Icn2bmp : public test::InFolder {
protected:
    Icn2bmp() : InFolder(icn2bmp) {}
    fs::path system_icon = dir / "qel_sys2.icn";
    fs::path boot_icon = dir / "qel_sys5.ic2";
    fs::path output = dir / "sheet.bmp";
    Bytes system_bytes = test::random_bytes(test::system_icon_file.size, 1);
    Bytes boot_bytes = test::random_bytes(test::boot_icon_file.size, 2);

    void SetUp() override
    {
        test::write_file(system_icon, system_bytes);
        test::write_file(boot_icon, boot_bytes);
    }
};

TEST_F(Icn2bmp, DrawsEveryBitWhereTheSheetHoldsIt)
{
    const test::RunResult r = run({"sheet.bmp"});
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.output, finished);
    const Bytes file = test::read_file(output);

    // An uncompressed 8-bit BMP of 512 x 544 with a 40-byte header and 256 colours.
    ASSERT_EQ(file.size(), 14U + 40 + 1024 + 512 * 544);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(le(file, 2, 4), file.size());
    // The pixels start after 14 + 40 + 4 * 256 = 1078 bytes. Rows of 512 bytes are already a
    // multiple of 4, so the size checked above has no padding in it.
    EXPECT_EQ(le(file, 10, 4), 1078U);
    EXPECT_EQ(le(file, 14, 4), 40U);
    EXPECT_EQ(le(file, 26, 2), 1U);
    EXPECT_EQ(le(file, 46, 4), 256U);
    const std::optional<test::Picture> picture = test::read_picture(file);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 512);
    EXPECT_EQ(picture->height, 544);
    EXPECT_EQ(picture->bit_count, 8);
    // Reads all four bytes of an entry, so the comparisons below also require the fourth, reserved
    // byte to be zero.
    const auto colour = [&](std::size_t i) { return le(file, 54 + 4 * i, 4); };
    EXPECT_EQ(colour(0), 0x000000U);  // black: set bits
    EXPECT_EQ(colour(1), 0xFFFFFFU);  // white: clear bits
    EXPECT_EQ(colour(2), 0x808080U);  // grey: the unused part of the boot strip

    for (int y = 0; y < 544; ++y) {
        for (int x = 0; x < 512; ++x) {
            const std::optional<test::IconBit> at = test::icon_bit(x, y);
            // Stays 2 where icon_bit finds no place, which within these bounds means the strip
            // from column 256 on.
            unsigned want = 2;
            if (at) {
                want = test::is_set(at->boot ? boot_bytes : system_bytes, at->place) ? 0 : 1;
            }
            // ASSERT stops at the first wrong pixel; EXPECT could report up to 278528 of them.
            ASSERT_EQ(picture->at(x, y), want) << "x " << x << " y " << y;
        }
    }
}

// Goes from files to sheet and back with four pairs of random files, checking that no bit is lost
// or moved by the two programs together. It needs no layout formula, unlike the test above.
TEST_F(Icn2bmp, RoundTripGivesBothFilesBack)
{
    for (unsigned seed = 10; seed < 14; ++seed) {
        system_bytes = test::random_bytes(test::system_icon_file.size, seed);
        boot_bytes = test::random_bytes(test::boot_icon_file.size, seed + 100);
        test::write_file(system_icon, system_bytes);
        test::write_file(boot_icon, boot_bytes);
        // From the second pass on, sheet.bmp is left over from the pass before, hence --force.
        ASSERT_EQ(run({"--force", "sheet.bmp"}).output, finished);
        // With the inputs gone, the files read back below can only be the ones bmp2icn wrote.
        fs::remove(system_icon);
        fs::remove(boot_icon);

        ASSERT_EQ(test::run(bmp2icn, {"sheet.bmp"}, dir.path()).output, finished);
        EXPECT_EQ(test::read_file(system_icon), system_bytes);
        EXPECT_EQ(test::read_file(boot_icon), boot_bytes);
    }
}

// The system-icon file gets 7232 extra bytes of 0xAB after its 32768. The sheet is turned back
// into files, and the result must equal the original bytes in length as well as content, so none
// of the extra bytes may have reached it.
TEST_F(Icn2bmp, OnlyTheFirstBytesOfLongerFilesAreUsed)
{
    Bytes longer = system_bytes;
    longer.resize(40000, 0xAB);
    test::write_file(system_icon, longer);
    ASSERT_EQ(run({"sheet.bmp"}).output, finished);
    fs::remove(system_icon);
    ASSERT_EQ(test::run(bmp2icn, {"sheet.bmp"}, dir.path()).output, finished);
    EXPECT_EQ(test::read_file(system_icon), system_bytes);
}

TEST_F(Icn2bmp, LongOutputPathIsUsedWhole)
{
    if (!test::lists_long_paths) {
        GTEST_SKIP() << "the tests cannot list a folder of a path this long here";
    }
    std::string folder;
    // Twenty nested folders with names of 40 letters, "aaa..." to "ttt...", make a path of 820
    // characters before the file name.
    for (int i = 0; i < 20; ++i) {
        folder += std::string(40, static_cast<char>('a' + i)) + "/";
    }
    fs::create_directories(dir / folder);
    EXPECT_EQ(run({folder + "sheet.bmp"}).output, finished);
    EXPECT_EQ(test::read_file(dir / folder / "sheet.bmp"), test::expected_icon_sheet({system_bytes, boot_bytes}));
    // The sheet must be alone in its folder, with no other file left beside it.
    EXPECT_EQ(test::names(test::listing(dir / folder)), std::vector<std::string>{"sheet.bmp"});
}

TEST_F(Icn2bmp, OutputPathLongerThanTheSystemTakesIsNotCreated)
{
    if (!test::paths_can_pass_the_limit) {
        GTEST_SKIP() << "no command line holds a path longer than this system takes";
    }
    // Repeating "./" gives 5000 characters that still mean the current folder, so the length alone
    // can make the path fail; Linux takes at most 4096 bytes.
    std::string path;
    while (path.size() < 5000) {
        path += "./";
    }
    // Taken after SetUp, so the listing includes the two icon files, and the check at the end
    // covers them as well as any new file.
    const test::Listing before = test::listing(dir.path());
    EXPECT_EQ(run({path + "sheet.bmp"}).output, message(texts::create_failed));
    test::expect_unchanged(dir.path(), before);
}

}  // namespace
