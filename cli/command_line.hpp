// The command line every program shares: one file named by the first argument,
// or a request for the program's help or version in its place.
#pragma once

#include <optional>
#include <string_view>

#include "cli/messages.hpp"

namespace command_line {

// What a program prints for --help and --version.
struct Usage {
    std::string_view program;        // its name, which starts the version line
    std::string_view argument;       // what the synopsis calls its file, such as SHEET.bmp
    std::string_view help;           // what the help says between the synopsis and the options, in
                                     // English, ending in a line feed
    std::string_view options = {};   // the help's lines of the program's own options (Options)
    std::string_view synopsis = {};  // what the synopsis shows of them before the file
};

// The options a program may take before its file, besides help and version; a
// program that takes them passes file_argument somewhere to put them.
struct Options {
    std::optional<unsigned> threshold;  // --threshold N or --threshold=N, N from 1 to 255
    bool invert = false;                // --invert: light pixels are the ink
};

// What the help says last, the platform's own way: how the messages show and where
// to read more.  One small file per platform defines it (help_posix.cpp).
void print_help_ending(const Usage& usage);

// The file named on the command line, as the user gave it: the first argument that
// is not an option, or the one after "--", so that any name at all can be given.
// A first argument of exactly "--help" or "-h" prints the help (the synopsis,
// `usage.help`, the options, then the platform's ending), of exactly "--version" or
// "-V" the version.  With `options`, the options it holds come before the file
// (without, every argument is a file name).  Further arguments are ignored.
// Null when the run is over: the help or the version has been printed, or no file
// was named, or an option's value is wrong, and `no_argument` has been printed.
const char* file_argument(int argc, char** argv, const Usage& usage, const text::Message& no_argument,
                          Options* options = nullptr);

// The picture a program that draws host files writes, as file_argument gives a file,
// after the option "-f" or "--force" where given (before it, or before "--"), which
// sets `force`: an existing picture may be replaced.  The help names the option.
const char* picture_argument(int argc, char** argv, const Usage& usage, const text::Message& no_argument, bool& force);

// Whether file_argument prints the help or the version for these arguments: a run
// that does nothing else.
bool asks_for_help_or_version(int argc, char** argv);

}  // namespace command_line
