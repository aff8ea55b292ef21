// Messages in the browser: the page reads the program's output and decodes it
// itself, so it always gets the Shift-JIS bytes, as a pipe would.
#include <cstdio>

#include "console.hpp"

namespace console {

void print_message(const text::Message& message)
{
    std::fwrite(message.sjis.data(), 1, message.sjis.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace console
