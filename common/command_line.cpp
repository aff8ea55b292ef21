/*
 * Picks the file to work on from the first arguments; null means there is none, and the help,
 * version or missing-argument text is already printed.
 */
#include "command_line.hpp"

#include "console.hpp"

namespace command_line {

const char* file_argument(int argc, char** argv, const Usage& usage, const text::Message& no_argument)
{
    if (argc >= 2) {
        const std::string_view first = argv[1];
        if (first == "--help" || first == "-h") {
            console::print_text(usage.help);
            print_help_ending(usage);
            return nullptr;
        }
        if (first == "--version" || first == "-V") {
            console::print_text(usage.program);
            console::print_text(" " CONVERTER_VERSION "\n");
            return nullptr;
        }
    }
    // After "--" the next argument is the file whatever its spelling: "-- -h" gives "-h".
    const int file = argc >= 2 && std::string_view(argv[1]) == "--" ? 2 : 1;
    if (argc <= file) {
        console::print_message(no_argument);
        return nullptr;
    }
    return argv[file];
}

}  // namespace command_line
