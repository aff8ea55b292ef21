// The command line every program shares: one file, and options before or after it
// as GNU programs take them, "--" ending them; or a request for the program's help
// or version anywhere.
#pragma once

#include <optional>
#include <string_view>

#include "cli/messages.hpp"

namespace command_line {

// What a program does with the file it is given, which decides the options it takes
// besides --help, --version and --exit-code.
enum class Role {
    converter,        // reads the picture named and writes host files (bmp2lgo)
    sheet_converter,  // the same, reading by brightness as --threshold and --invert ask (bmp2icn)
    drawer,           // reads host files and writes the picture named, over one with -f (icn2bmp, lgo2bmp)
};

// What a program prints for --help and --version.
struct Usage {
    std::string_view program;        // its name, which starts the version line
    std::string_view argument;       // what the synopsis calls its file, such as SHEET.bmp
    std::string_view help;           // what the help says between the synopsis and the options, in
                                     // English, ending in a line feed
    std::string_view options = {};   // the help's lines of the program's own options (Options)
    std::string_view synopsis = {};  // what the synopsis shows of them before the file
    Role role = Role::converter;
};

// The options given, each where its program takes it.
struct Options {
    std::optional<unsigned> threshold;  // --threshold N or --threshold=N, N from 1 to 255
    bool invert = false;                // --invert: ink at or above the line
    bool force = false;                 // -f or --force: an existing picture may be replaced
    bool exit_code = false;             // --exit-code: the exit status tells the outcome
};

// The exit statuses with --exit-code; without it every run ends with 0.
inline constexpr int status_finished = 0;
inline constexpr int status_failed = 1;  // the input, the host files or the destination refused, or an output failed
inline constexpr int status_bad_command_line = 2;  // no file, a bad or unknown option

// What the command line asks of a run.
struct Arguments {
    const char* file = nullptr;  // the file, as the user gave it; null when the run is over
    Options options;
    int ended_with = 0;  // the exit status of a run that is over
    // The exit status of a run that went on to its file, by whether it finished.
    int status(bool finished) const { return options.exit_code && !finished ? status_failed : status_finished; }
};

// What the help says last, the platform's own way: how the messages show and where
// to read more.  One small file per platform defines it (help_posix.cpp).
void print_help_ending(const Usage& usage);

// Reads the arguments.  --help or -h anywhere before "--" prints the help (the
// synopsis, `usage.help`, how the arguments are read, the options, then the
// platform's ending), --version or -V the version, whichever comes first, and
// nothing else is done.  Otherwise every argument that starts with '-' before "--"
// (but "-" alone) is an option: one the program does not take, or a --threshold
// without a whole number in range, prints `no_argument` and a line naming it, as
// does a command line without a file.  The first other argument is the file; each
// further one is named on standard error as not taken.
Arguments read(int argc, char** argv, const Usage& usage, const text::Message& no_argument);

// What read finds without printing, for the platform's start before the program
// knows its usage (platform_windows.cpp): the file a valid command line names
// (null without one), and whether the help or the version is asked for.
const char* file_named(int argc, char** argv);
bool asks_for_help_or_version(int argc, char** argv);

}  // namespace command_line
