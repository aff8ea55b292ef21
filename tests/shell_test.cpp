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
#endif

}  // namespace
