// Standard output, the only way the programs tell an outcome.  How a message
// reaches it depends on the platform (console_posix.cpp, console_windows.cpp,
// console_web.cpp); the rest of the code prints through these functions alone.
#pragma once

#include <string_view>

#include "cli/messages.hpp"

namespace console {

// Writes the message's text and one more line feed, so an empty line follows it.
// The text goes out in the one form the run chose at its first message: UTF-8 where
// standard output is a terminal that reads it, else the Shift-JIS bytes.
void print_message(const text::Message& message);

// Prints why the input is refused and gives a reader's result for that, 1.
inline int refuse(const text::Message& message)
{
    print_message(message);
    return 1;
}

// Writes plain ASCII text as it is, the same in every form: the help and the version.
void print_text(std::string_view text);

// Writes the message's Shift-JIS bytes and one more line feed: the form of a pipe or
// a file, for the platform files' print_message.
void print_sjis(const text::Message& message);

// Writes one line of standard error (diagnostics.hpp) and its line end, in the
// platform's form: on POSIX the bytes as they are (ASCII words, file names as given).
void print_error_line(const char* line);

}  // namespace console
