// Messages in the browser: the page reads the program's output and decodes it
// itself, so it always gets the Shift-JIS bytes, as a pipe would.
#include <cstdio>

#include "cli/console.hpp"

namespace console {

void print_message(const text::Message& message)
{
    print_sjis(message);
}

// The page reads standard error as UTF-8, the form the file names have there.
void print_error_line(const char* line)
{
    std::fputs(line, stderr);
    std::fputc('\n', stderr);
}

}  // namespace console
