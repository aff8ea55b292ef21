// The end of the help on Windows: the messages in a console and redirected, what a
// program started from Explorer does, and the manual page as the zip holds it.
#include "cli/command_line.hpp"
#include "cli/console.hpp"

namespace command_line {

void print_help_ending(const Usage& usage)
{
    console::print_text(
        "\nMessages are Japanese: readable in a console, Shift-JIS bytes with CR LF line\n"
        "ends when redirected.  Started from Explorer (a picture dropped onto its\n"
        "icon), a program waits for a key before its window closes, and bmp2icn and\n"
        "bmp2lgo write their files beside the picture.\n"
        "The exit status is 0 without --exit-code: the messages tell the outcome.\n"
        "More in: manuals\\");
    console::print_text(usage.program);
    console::print_text(".txt, beside the programs in their zip\n");
}

}  // namespace command_line
