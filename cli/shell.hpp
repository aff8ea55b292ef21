// The commands a line on standard error gives to paste into the platform's shell:
// each word quoted as that shell reads it back, and the programs' names there.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace shell {

// Room for a word of up to 4096 bytes however it is quoted (a POSIX quote takes 4).
inline constexpr std::size_t word_room = 4 * 4096 + 3;
using Word = std::array<char, word_room>;

// `word` as the shell reads it back into that very word: as it stands where it holds
// only letters, digits and characters no shell treats specially, else quoted.  Put
// into `out` and returned; a word longer than the room is cut.
const char* quoted(std::string_view word, Word& out);

// What differs by platform, one small file each (shell_posix.cpp, shell_windows.cpp).
namespace native {

// The characters besides letters and digits that stand unquoted.
extern const char* const unquoted;
// What opens and closes a quoted word, and what `c` becomes inside one.
extern const std::string_view open_quote;
extern const std::string_view close_quote;
std::string_view inside_quotes(const char& c);

}  // namespace native

// What the shell runs ImageMagick's converter by.
extern const char* const imagemagick;

// Whether `c` ends a folder's name in a path.
bool is_separator(char c);

}  // namespace shell
