// The name Windows stores a file under, as every judging of a name takes it there:
// the dots and spaces that end the last part dropped.
#include <gtest/gtest.h>

#include <string_view>

#include "files/stored_name.hpp"

namespace {

TEST(WindowsStoredName, DropsTheDotsAndSpacesThatEndTheLastPart)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"pic.png.", "pic.png"},
        {"pic.png ", "pic.png"},
        {"pic.png. . ", "pic.png"},
        {"C:\\art\\qel_sys2.icn.", "C:\\art\\qel_sys2.icn"},
        {"art/preview.jpg..", "art/preview.jpg"},
        {"C:pic.bmp ", "C:pic.bmp"},
        {"pic.png", "pic.png"},
        {"my pic.png", "my pic.png"},
        {"folder. \\pic.bmp", "folder. \\pic.bmp"},  // only the last part
        {".", "."},
        {"..", ".."},
        {"art\\..", "art\\.."},
        {"\\\\?\\C:\\pic.png.", "\\\\?\\C:\\pic.png."},  // taken as it stands
        {"", ""},
    };
    for (const auto& [given, stored] : cases) {
        EXPECT_EQ(platform::windows_stored_name(given), stored) << given;
    }
}

}  // namespace
