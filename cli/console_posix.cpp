// Messages on a POSIX system: UTF-8 for a terminal whose locale reads UTF-8, the
// Shift-JIS bytes everywhere else (a pipe, a file, a terminal in any other
// character set), so scripts and logs always get the very bytes of the table.
#include <langinfo.h>
#include <strings.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>

#include "cli/console.hpp"

namespace console {

namespace {

bool names_utf8(const char* codeset)
{
    return codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

// The user's character set is looked up in the locale the environment names, and
// the program is then put back into the "C" locale it starts in, so that nothing
// else it does depends on the environment.
bool terminal_reads_utf8()
{
    if (isatty(STDOUT_FILENO) == 0) {
        return false;
    }
    if (std::setlocale(LC_CTYPE, "") == nullptr) {
        return false;  // a locale the system does not have: the "C" locale stays
    }
    const bool utf8 = names_utf8(nl_langinfo(CODESET));
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}

// Decided at the first message, so that a run never mixes forms.  A variable of the
// file, not a static of print_message: a function's static is guarded by the C++
// runtime library, and loading that library would cost a run more than its conversion.
enum class Form { undecided, utf8, sjis };
Form form = Form::undecided;

}  // namespace

void print_message(const text::Message& message)
{
    if (form == Form::undecided) {
        form = terminal_reads_utf8() ? Form::utf8 : Form::sjis;
    }
    if (form == Form::utf8) {
        std::fwrite(message.utf8.data(), 1, message.utf8.size(), stdout);
        std::fputc('\n', stdout);
    } else {
        print_sjis(message);
    }
}

void print_error_line(const char* line)
{
    std::fputs(line, stderr);
    std::fputc('\n', stderr);
}

}  // namespace console
