// The end of the help on POSIX systems: the messages' two forms, the iconv pipe for
// reading piped output, and the manual page.
#include "cli/command_line.hpp"
#include "cli/console.hpp"

namespace command_line {

void print_help_ending(const Usage& usage)
{
    console::print_text(
        "\nMessages are Japanese: UTF-8 on a terminal with a UTF-8 locale, else Shift-JIS\n"
        "bytes; to read piped output: ");
    console::print_text(usage.program);
    console::print_text(" ");
    console::print_text(usage.argument);
    console::print_text(
        " | iconv -f SHIFT_JIS -t UTF-8\n"
        "The exit status is 0 without --exit-code: the messages tell the outcome.\n"
        "More in: man ");
    console::print_text(usage.program);
    console::print_text("\n");
}

}  // namespace command_line
