// What only a run on Windows shows: messages and the lines of standard error
// redirected into a pipe or a file come as Shift-JIS bytes with CR LF line ends, and the start-up expands
// an argument with '*' or '?' into the matching names, so that a pattern converts
// its first match, and a name ending in dots or spaces is judged as Windows stores it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/file_layouts.hpp"
#include "tests/texts.hpp"

namespace {

namespace fs = std::filesystem;

unsigned pattern(int x, int y)
{
    return static_cast<unsigned>(x + 2 * y) % 16;
}

// A message's Shift-JIS bytes without the line feed that ends it.
std::string sjis_line(std::u8string_view text)
{
    return test::sjis(text.substr(0, text.size() - 1));
}

const test::Bytes& logo_bmp()
{
    static const test::Bytes bytes = make_bmp(test::logo_picture(pattern, test::sixteen_colours()));
    return bytes;
}

TEST(RedirectedOutput, IsShiftJisWithCrLf)
{
    const test::TempDir dir;
    const test::RunResult r = test::run(BMP2LGO, {}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, sjis_line(texts::name_a_bmp) + "\r\n\r\n");
}

TEST(RedirectedOutput, TwoMessagesOfARefusal)
{
    const test::TempDir dir;
    test::write_file(dir / "picture.bmp", test::Bytes(100, 'x'));
    const test::RunResult r = test::run(BMP2ICN, {"picture.bmp"}, dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, sjis_line(texts::not_bmp) + "\r\n\r\n" + sjis_line(texts::cannot_convert) + "\r\n\r\n");
}

// Standard error redirected: code page 932, as standard output, each line ended by CR LF;
// a name in Japanese in its Shift-JIS bytes.
TEST(RedirectedErrors, AreShiftJisWithCrLf)
{
    const test::TempDir dir;
    test::write_file(dir / fs::path(texts::icon_name), test::Bytes(100, 'x'));
    const test::RunResult r = test::run(BMP2ICN, {reinterpret_cast<const char*>(texts::icon_name.c_str())}, dir.path());
    EXPECT_EQ(r.errors, "bmp2icn: " + test::sjis(texts::icon_name) +
                            ": starts with 78 78 78 78 78 78 78 78, not with \"BM\" (42 4D); save it as BMP\r\n");
    const test::RunResult none = test::run(BMP2LGO, {}, dir.path());
    EXPECT_EQ(none.errors, "bmp2lgo: usage: bmp2lgo PICTURE.bmp; bmp2lgo --help tells more\r\n");
}

TEST(Patterns, APatternConvertsTheMatchingPicture)
{
    const test::TempDir dir;
    test::write_file(dir / "logo 7.bmp", logo_bmp());
    const test::RunResult r = test::run(BMP2LGO, {"logo ?.bmp"}, dir.path());
    EXPECT_EQ(r.output, test::message(texts::finished));
    EXPECT_EQ(test::read_file(dir / "qel_sys4.lgo"), test::expected_logo(pattern, test::sixteen_colours()));
}

TEST(Patterns, TheFirstMatchInAscendingOrder)
{
    const test::TempDir dir;
    test::write_file(dir / "b.bmp", logo_bmp());
    test::write_file(dir / "a.bmp", test::Bytes(100, 'x'));
    const test::RunResult r = test::run(BMP2LGO, {"*.bmp"}, dir.path());
    EXPECT_EQ(r.output, test::message(texts::not_bmp) + test::message(texts::cannot_convert));
    EXPECT_FALSE(fs::exists(dir / "qel_sys4.lgo"));
}

TEST(Patterns, APatternMatchingNothingIsTakenAsAName)
{
    const test::TempDir dir;
    const test::RunResult r = test::run(BMP2LGO, {"*.bmp"}, dir.path());
    EXPECT_EQ(r.output, test::message(texts::open_failed));
}

// Windows drops the dots and spaces that end a name when it makes the file: the name
// is judged as stored, so "pic.png." gets a PNG named pic.png, a host file's name so
// spelled is refused, and so is another ending; a converter given one so spelled
// names its drawer.
TEST(StoredNames, AreJudgedAsWindowsStoresThem)
{
    const test::TempDir dir;
    test::write_file(dir / "logo.bmp", logo_bmp());
    ASSERT_EQ(test::run(BMP2LGO, {"logo.bmp"}, dir.path()).output, test::message(texts::finished));
    for (const std::string name : {"pic.png.", "spaced.png ", "both.PNG . "}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(test::run(LGO2BMP, {name}, dir.path()).output, test::message(texts::finished));
        const std::string stored = name.substr(0, name.find_last_not_of(". ") + 1);
        ASSERT_TRUE(fs::is_regular_file(dir / stored));
        const test::Bytes png = test::read_file(dir / stored);
        EXPECT_EQ(std::string(png.begin(), png.begin() + 4), "\x89PNG");
    }
    const std::string refused = test::message(texts::name_a_bmp_output) + test::message(texts::cannot_convert);
    const test::RunResult host = test::run(LGO2BMP, {"qel_sys2.icn."}, dir.path());
    EXPECT_EQ(host.output, refused);
    EXPECT_NE(host.errors.find("has the name of a host file"), std::string::npos) << host.errors;
    const test::RunResult jpeg = test::run(LGO2BMP, {"preview.jpg."}, dir.path());
    EXPECT_EQ(jpeg.output, refused);
    EXPECT_NE(jpeg.errors.find("such as preview.bmp"), std::string::npos) << jpeg.errors;
    EXPECT_FALSE(fs::exists(dir / "qel_sys2.icn"));
    EXPECT_FALSE(fs::exists(dir / "preview.jpg"));
    // A host file so spelled, given to a converter, is told as one.
    const test::Bytes logo = test::read_file(dir / "qel_sys4.lgo");
    const test::RunResult given = test::run(BMP2LGO, {"qel_sys4.lgo."}, dir.path());
    EXPECT_NE(given.errors.find("is a host file, no picture; lgo2bmp OUT.bmp"), std::string::npos) << given.errors;
    EXPECT_EQ(test::read_file(dir / "qel_sys4.lgo"), logo);
}

}  // namespace
