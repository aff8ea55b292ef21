// The rules of the outputs that hold on every platform alike (under Wine too): both
// outputs leading to one file, the longest name a folder takes, a read-only file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cases.hpp"
#include "tests/file_layouts.hpp"
#include "tests/texts.hpp"

namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::message;

const std::string finished = message(texts::finished);
const std::string create_failed = message(texts::create_failed);

// A picture of the size and depth bmp2lgo takes, its indices varied by place: x 5, y 7 gives 35 %
// 16, index 3.
Bytes picture()
{
    test::BmpRecipe recipe;
    recipe.width = 264;
    recipe.height = 115;
    recipe.bit_count = 4;
    recipe.pixel = [](int x, int y) { return static_cast<unsigned>(x * y) % 16U; };
    return make_bmp(recipe);
}

class OutputRules : public testing::Test {
protected:
    test::TempDir dir;
    test::RunResult run(const std::string& program, const std::vector<std::string>& args)
    {
        return test::run(program, args, dir.path());
    }
};

TEST_F(OutputRules, BothOutputsHardLinkedToOneFileAreNeitherWritten)
{
    test::write_file(dir / "sheet.bmp", make_bmp(test::BmpRecipe{}));
    test::write_file(dir / "qel_sys2.icn", Bytes(100, 0x11));
    // A hard link has no target to resolve: the two paths stay different, and only the identity of
    // the file behind them shows that they are one.
    fs::create_hard_link(dir / "qel_sys2.icn", dir / "qel_sys5.ic2");
    const test::Listing before = test::listing(dir.path());
    EXPECT_EQ(run(BMP2ICN, {"sheet.bmp"}).output,
              message(texts::system_create_failed) + message(texts::boot_create_failed));
    test::expect_unchanged(dir.path(), before);
}

TEST_F(OutputRules, NameOfTheFoldersLimitIsWritten)
{
#ifdef _WIN32
    GTEST_SKIP() << "under Wine a new name of 255 units is not created yet";
#endif
    test::write_file(dir / "picture.bmp", picture());
    // Makes the logo file that both lgo2bmp runs below read.
    ASSERT_EQ(run(BMP2LGO, {"picture.bmp"}).output, finished);
    // 251 letters and the 4 of ".bmp" make 255, so a temporary name formed by adding to this one
    // would be too long to create.
    const std::string name = std::string(251, 'n') + ".bmp";  // 255, the most a name has
    EXPECT_EQ(run(LGO2BMP, {name}).output, finished);
    EXPECT_EQ(run(LGO2BMP, {"--force", name}).output, finished);  // and replaced
    EXPECT_TRUE(fs::is_regular_file(dir / name));
}

TEST_F(OutputRules, ReadOnlyFileIsLeftAsItIs)
{
    // Permission bits do not hold root back, so the refusal could not be seen there. The user is
    // asked for only where /proc/self exists; elsewhere the test goes on.
    if (!test::has_permission_bits) {
        // Only Windows' read-only attribute: always refused.
    } else if (fs::exists("/proc/self") && test::run("/usr/bin/id", {"-u"}, dir.path()).output == "0\n") {
        GTEST_SKIP() << "root may write any file; output_safety_test.cpp runs this as another user";
    }
    test::write_file(dir / "picture.bmp", picture());
    test::write_file(dir / "qel_sys4.lgo", Bytes(7, 0x33));
    // Only the file loses its write bits; the folder stays writable. On POSIX a rename over the
    // file needs the folder's permission alone and would succeed, so the refusal has to come from
    // looking at the file's own mode.
    fs::permissions(dir / "qel_sys4.lgo", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const test::Listing before = test::listing(dir.path());
    EXPECT_EQ(run(BMP2LGO, {"picture.bmp"}).output, create_failed);
    test::expect_unchanged(dir.path(), before);
    // The refused run must not have made the file writable on its way either.
    EXPECT_EQ(fs::status(dir / "qel_sys4.lgo").permissions() & fs::perms::owner_write, fs::perms::none);
}

}  // namespace
