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

// A new name beside `path` for what a printed command makes of it: the path without
// its extension (from the last dot of its last name, but a leading one), then `ending`
// (such as "-16.bmp").  Into `out`, cut to fit.
std::string_view name_beside(std::string_view path, std::string_view ending, Word& out);

// How a printed ImageMagick command takes a picture: one it reads, one it writes, or
// one it writes in the format named whatever the name says (BMP3: picks the version).
enum class Picture { read, written, written_in_format };

// The word for the picture `path` of `format` (PNG, BMP) in an ImageMagick command,
// quoted: the path, with the format first where ImageMagick would take the path for an
// option or a format (a leading '-', a ':'); in a name it writes, '%' doubled, which it
// would take for a frame number.
const char* imagemagick_word(std::string_view path, std::string_view format, Picture use, Word& out);

// The word for a file one of our programs is to take, quoted, after "-- " where it
// starts with '-', which would read as an option.
const char* file_word(std::string_view path, Word& out);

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
