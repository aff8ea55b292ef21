// Messages in the browser: the page reads the program's output and decodes it
// itself, so it always gets the Shift-JIS bytes, as a pipe would.
#include "cli/console.hpp"

namespace console {

void print_message(const text::Message& message)
{
    print_sjis(message);
}

}  // namespace console
