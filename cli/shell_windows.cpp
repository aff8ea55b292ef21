// The Windows console's cmd: a word in double quotes stands as it is, and a file
// name cannot hold a double quote.  ImageMagick's converter is "magick" there, since
// "convert" is the system's own tool that converts disks.
#include "cli/shell.hpp"

namespace shell {

namespace native {

const char* const unquoted = "-_./:\\@+";
const std::string_view open_quote = "\"";
const std::string_view close_quote = "\"";

std::string_view inside_quotes(const char& c)
{
    return {&c, 1};
}

}  // namespace native

const char* const imagemagick = "magick";

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

}  // namespace shell
