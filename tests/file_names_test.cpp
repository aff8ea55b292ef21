// Names as users give them: in Japanese, with spaces, in another folder, relative
// and absolute.  Each program finds its input by the name given, or writes its
// picture under the name given, and the files with fixed names go to the current
// directory, which has a space and Japanese in its own name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cases.hpp"
#include "tests/file_layouts.hpp"
#include "tests/texts.hpp"

namespace {

namespace fs = std::filesystem;
using test::Bytes;

// The bytes of a UTF-8 name, as the programs take a name on every platform.
std::string utf8(const std::u8string& name)
{
    return {name.begin(), name.end()};
}

unsigned pattern(int x, int y)
{
    return static_cast<unsigned>(x * 3 + y * 5 + x * y) % 7;
}

// Where the picture a run reads or writes lies, from the run's directory, and how
// its path is given.
struct Place {
    std::string name;
    std::u8string folder;  // empty: the run's directory itself
    std::u8string file;
    bool absolute;
};

using test::PrintTo;

// texts::table_name holds Shift-JIS bytes 0x5C, '\': a name handled in that code
// page would be split inside them.
const Place places[] = {
    {"JapaneseName", u8"", texts::table_name, false},
    {"SpacesInTheName", u8"", u8"my icon sheet.bmp", false},
    {"FolderWithSpaces", texts::pictures_folder, u8"picture 1.bmp", false},
    {"AbsolutePath", texts::pictures_folder, texts::table_2_name, true},
};

// Every name in a directory, in UTF-8, in order.
std::vector<std::string> names_in(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        names.push_back(utf8(e.path().filename().u8string()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

const std::u8string system_icon_name = u8"qel_sys2.icn";
const std::u8string boot_icon_name = u8"qel_sys5.ic2";
const std::u8string logo_name = u8"qel_sys4.lgo";

class Names : public testing::TestWithParam<Place> {
protected:
    void SetUp() override
    {
        const Place& place = GetParam();
        fs::create_directory(run_dir);
        const fs::path relative =
            place.folder.empty() ? fs::path(place.file) : fs::path(place.folder) / fs::path(place.file);
        picture = run_dir / relative;
        fs::create_directories(picture.parent_path());
        argument = utf8(place.absolute ? picture.u8string() : relative.u8string());
    }

    test::RunResult run(const std::string& program) const { return test::run(program, {argument}, run_dir); }

    // The run's directory holds `files` besides the picture (or its folder), and a
    // folder of its own holds the picture alone.
    void expect_names(const std::vector<std::u8string>& files) const
    {
        std::vector<std::string> want;
        for (const std::u8string& f : files) {
            want.push_back(utf8(f));
        }
        if (GetParam().folder.empty()) {
            want.push_back(utf8(GetParam().file));
        } else {
            want.push_back(utf8(GetParam().folder));
            EXPECT_EQ(names_in(picture.parent_path()), std::vector<std::string>{utf8(GetParam().file)});
        }
        std::sort(want.begin(), want.end());
        EXPECT_EQ(names_in(run_dir), want);
    }

    const std::string finished = test::message(texts::finished);
    test::TempDir dir;
    const fs::path run_dir = dir.path() / fs::path(texts::work_folder);
    fs::path picture;
    std::string argument;
};

TEST_P(Names, Bmp2icnReadsThePicture)
{
    test::BmpRecipe sheet;
    sheet.pixel = pattern;
    test::write_file(picture, make_bmp(sheet));
    const test::RunResult r = run(BMP2ICN);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, finished);
    const test::IconFiles want = test::expected_icon_files(pattern, 544);
    EXPECT_EQ(test::read_file(run_dir / system_icon_name), want.system_icon);
    EXPECT_EQ(test::read_file(run_dir / boot_icon_name), want.boot_icon);
    expect_names({system_icon_name, boot_icon_name});
}

TEST_P(Names, Bmp2lgoReadsThePicture)
{
    test::write_file(picture, make_bmp(test::logo_picture(pattern, test::sixteen_colours())));
    const test::RunResult r = run(BMP2LGO);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, finished);
    EXPECT_EQ(test::read_file(run_dir / logo_name), test::expected_logo(pattern, test::sixteen_colours()));
    expect_names({logo_name});
}

TEST_P(Names, Icn2bmpWritesThePicture)
{
    const test::IconFiles files{test::random_bytes(test::system_icon_file.size, 3),
                                test::random_bytes(test::boot_icon_file.size, 4)};
    test::write_file(run_dir / system_icon_name, files.system_icon);
    test::write_file(run_dir / boot_icon_name, files.boot_icon);
    const test::RunResult r = run(ICN2BMP);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, finished);
    ASSERT_TRUE(fs::is_regular_file(picture));
    EXPECT_EQ(test::read_file(picture), test::expected_icon_sheet(files));
    expect_names({system_icon_name, boot_icon_name});
}

TEST_P(Names, Lgo2bmpWritesThePicture)
{
    const Bytes logo = test::random_logo(5);
    test::write_file(run_dir / logo_name, logo);
    const test::RunResult r = run(LGO2BMP);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, finished);
    ASSERT_TRUE(fs::is_regular_file(picture));
    EXPECT_EQ(test::read_file(picture), test::expected_logo_picture(logo));
    expect_names({logo_name});
}

INSTANTIATE_TEST_SUITE_P(Places, Names, testing::ValuesIn(places), test::case_name);

}  // namespace
