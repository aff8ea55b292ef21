// The words a printed command holds, quoted for the platform's shell: on POSIX each
// one given to /bin/sh comes back from it byte for byte; on Windows, cmd's way, in
// double quotes where a character would mean something to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/shell.hpp"
#include "tests/support.hpp"

namespace {

// Names as users give them: plain ones stand as they are.
const std::vector<std::string> plain{"logo.bmp", "BMP3:logo-16.bmp", "pictures/v1.2/logo_16.png", "-5.bmp"};

#ifndef _WIN32
const std::vector<std::string> special{
    "my logo.png", "it's.bmp", "''",          "$HOME.bmp", "`date`.bmp",    "a\"b.bmp",      "back\\slash.bmp",
    "~/logo.bmp",  "*.bmp",    "a;b&c|d.bmp", "(1).bmp",   "tab\there.bmp", "new\nline.bmp", "!hist.bmp",
    "#1.bmp",      "",
};

TEST(Shell, EveryWordComesBackFromTheShellAsItWas)
{
    const test::TempDir dir;
    std::vector<std::string> words = plain;
    words.emplace_back("50%.bmp");  // a plain word to a POSIX shell
    words.insert(words.end(), special.begin(), special.end());
    for (const std::string& word : words) {
        shell::Word out;
        const std::string quoted = shell::quoted(word, out);
        const test::RunResult r = test::run("/bin/sh", {"-c", "printf '%s' " + quoted}, dir.path());
        EXPECT_EQ(r.output, word) << quoted;
        const bool stands = quoted == word;
        const bool is_plain = word == "50%.bmp" || std::find(plain.begin(), plain.end(), word) != plain.end();
        EXPECT_EQ(stands, is_plain) << quoted;
    }
}
// The words of a printed command for a picture and a new name beside it: ImageMagick's
// (the format first before a leading '-' or a ':', '%' doubled in a name it writes) and
// bmp2icn's ("--" before a leading '-').
TEST(Shell, PicturesAreNamedAsImageMagickAndOurProgramsTakeThem)
{
    struct Case {
        std::string path;
        std::string beside;  // with the ending "-16.png"
        std::string read;
        std::string written;
        std::string written_in_format;
        std::string file;
    };
    const Case cases[] = {
        {"logo.png", "logo-16.png", "logo.png", "logo-16.png", "PNG:logo-16.png", "logo.png"},
        {"dir.v2/logo", "dir.v2/logo-16.png", "dir.v2/logo", "dir.v2/logo-16.png", "PNG:dir.v2/logo-16.png",
         "dir.v2/logo"},
        {".hidden", ".hidden-16.png", ".hidden", ".hidden-16.png", "PNG:.hidden-16.png", ".hidden"},
        {"a.b.png", "a.b-16.png", "a.b.png", "a.b-16.png", "PNG:a.b-16.png", "a.b.png"},
        {"-5%d.png", "-5%d-16.png", "PNG:-5%d.png", "PNG:-5%%d-16.png", "PNG:-5%%d-16.png", "-- -5%d.png"},
        {"C:logo.png", "C:logo-16.png", "PNG:C:logo.png", "PNG:C:logo-16.png", "PNG:C:logo-16.png", "C:logo.png"},
        {"my 50%.png", "my 50%-16.png", "'my 50%.png'", "'my 50%%-16.png'", "'PNG:my 50%%-16.png'", "'my 50%.png'"},
        {"-it's.png", "-it's-16.png", "'PNG:-it'\\''s.png'", "'PNG:-it'\\''s-16.png'", "'PNG:-it'\\''s-16.png'",
         "-- '-it'\\''s.png'"},
    };
    for (const Case& c : cases) {
        shell::Word beside;
        shell::Word word;
        const std::string name(shell::name_beside(c.path, "-16.png", beside));
        EXPECT_EQ(name, c.beside);
        EXPECT_EQ(shell::imagemagick_word(c.path, "PNG", shell::Picture::read, word), c.read);
        EXPECT_EQ(shell::imagemagick_word(name, "PNG", shell::Picture::written, word), c.written);
        EXPECT_EQ(shell::imagemagick_word(name, "PNG", shell::Picture::written_in_format, word), c.written_in_format);
        EXPECT_EQ(shell::file_word(c.path, word), c.file);
    }
}
#else
TEST(Shell, WordsWithSpacesOrCmdsCharactersAreDoubleQuoted)
{
    for (const std::string& word : plain) {
        shell::Word out;
        EXPECT_EQ(std::string(shell::quoted(word, out)), word);
    }
    for (const std::string word : {"my logo.png", "a&b.bmp", "(1).bmp", "a,b.bmp", "x^y.bmp", "100%.bmp", "!a.bmp"}) {
        shell::Word out;
        EXPECT_EQ(std::string(shell::quoted(word, out)), "\"" + word + "\"");
    }
}

TEST(Shell, PicturesAreNamedAsImageMagickAndOurProgramsTakeThem)
{
    shell::Word beside;
    shell::Word word;
    const std::string name(shell::name_beside("dir.v2\\-5%d.png", "-16.png", beside));
    EXPECT_EQ(name, "dir.v2\\-5%d-16.png");
    EXPECT_EQ(std::string(shell::name_beside("dir.v2\\logo", "-16.png", beside)), "dir.v2\\logo-16.png");
    EXPECT_EQ(std::string(shell::imagemagick_word("-5%d.png", "PNG", shell::Picture::read, word)), "\"PNG:-5%d.png\"");
    EXPECT_EQ(std::string(shell::imagemagick_word(name, "BMP3", shell::Picture::written_in_format, word)),
              "\"BMP3:dir.v2\\-5%%d-16.png\"");
    EXPECT_EQ(std::string(shell::file_word("-5.png", word)), "-- -5.png");
}
#endif

}  // namespace
