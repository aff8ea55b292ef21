// Where the outputs of a run go, as a function of the input picture's path and of
// how the program was started (the Windows side of it, that is, a program started
// on its own for a picture dropped onto its icon).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "files/output_folder.hpp"
#include "tests/cases.hpp"
#include "tests/texts.hpp"

namespace {

struct Case {
    std::string name;
    std::u8string input_path;
    std::u8string folder;  // when started on its own; "" is the current directory
};

using test::PrintTo;

// texts::table_path holds Shift-JIS bytes 0x5C, '\': a path split in the system's
// code page instead of in UTF-8 would be cut inside them.
const Case cases[] = {
    {"DriveAndFolders", u8"C:\\Users\\hana\\Pictures\\sheet.bmp", u8"C:\\Users\\hana\\Pictures\\"},
    {"DriveRoot", u8"C:\\sheet.bmp", u8"C:\\"},
    {"ForwardSlashes", u8"D:/art/logo.bmp", u8"D:/art/"},
    {"MixedSlashes", u8"D:\\art/2024\\logo.bmp", u8"D:\\art/2024\\"},
    {"Spaces", u8"C:\\My Pictures\\icon sheet 1.bmp", u8"C:\\My Pictures\\"},
    {"Japanese", texts::desktop_path + texts::icon_name, texts::desktop_path},
    {"ShiftJisBackslashBytes", texts::table_path + texts::table_only_name, texts::table_path},
    {"NetworkShare", u8"\\\\server\\share\\art\\sheet.bmp", u8"\\\\server\\share\\art\\"},
    {"RootOfTheCurrentDrive", u8"\\art\\sheet.bmp", u8"\\art\\"},
    {"LongPathPrefix", u8"\\\\?\\C:\\art\\sheet.bmp", u8"\\\\?\\C:\\art\\"},
    {"NameAlone", u8"sheet.bmp", u8""},
    {"RelativeFolder", u8"art\\sheet.bmp", u8""},
    {"DotRelative", u8".\\art\\sheet.bmp", u8""},
    {"DriveRelative", u8"C:sheet.bmp", u8""},
    {"DriveRelativeFolder", u8"C:art\\sheet.bmp", u8""},
    {"Empty", u8"", u8""},
};

std::string_view bytes(const std::u8string& text)
{
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

class OutputFolder : public testing::TestWithParam<Case> {};

TEST_P(OutputFolder, StartedOnItsOwnIsThePicturesFolder)
{
    EXPECT_EQ(platform::output_folder(bytes(GetParam().input_path), true), bytes(GetParam().folder));
}

TEST_P(OutputFolder, StartedFromAConsoleIsTheCurrentDirectory)
{
    EXPECT_EQ(platform::output_folder(bytes(GetParam().input_path), false), "");
}

INSTANTIATE_TEST_SUITE_P(Paths, OutputFolder, testing::ValuesIn(cases), test::case_name);

}  // namespace
