// POSIX shells: a word in single quotes stands as it is, but for a single quote,
// which is closed, given escaped and opened again.
#include "cli/shell.hpp"

namespace shell {

namespace native {

const char* const unquoted = "-_./:=@%+,";
const std::string_view open_quote = "'";
const std::string_view close_quote = "'";

std::string_view inside_quotes(const char& c)
{
    return c == '\'' ? "'\\''" : std::string_view(&c, 1);
}

}  // namespace native

const char* const imagemagick = "convert";  // ImageMagick 6, as Debian has it

bool is_separator(char c)
{
    return c == '/';
}

}  // namespace shell
