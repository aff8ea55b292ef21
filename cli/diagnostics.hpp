// Standard error: one line for people after a refusal or a failure, and warnings and
// notes after a conversion that went through, in English, apart from the fixed
// messages of standard output, which stay as scripts and the host's users know them.
//
//   PROGRAM: FILE: what was found; what is needed or what to do
//   PROGRAM: FILE: warning: ...
//   PROGRAM: FILE: note: ...
//   PROGRAM: usage: ...                     (no file named at all)
//
// Lines are kept as they come and written when the program ends, after standard
// output is flushed, so that a terminal shows them below the messages they explain.
// How a line reaches standard error is the platform's (console_posix.cpp and the like).
// The texts themselves are in details.hpp.
#pragma once

#include <string_view>

namespace diagnostics {

// The program the lines name; called once, before any line, by the command line.
void start(std::string_view program);

enum class Kind { detail, warning, note };

// Keeps one line about `file` (null: the line has no file part), formatted as printf
// does.  A line longer than the room of a line is cut; more lines than a run can give
// are dropped.
[[gnu::format(printf, 3, 4)]] void line(Kind kind, const char* file, const char* format, ...);

// The system's words for an errno value, such as "No such file or directory".
const char* reason(int error);

}  // namespace diagnostics
