/*
 * Finds the one file a run works on, or prints the help or version asked for in its place. Both
 * public entry points go through one parser, argument(), and differ only in the pointer they leave
 * null: file_argument has no force flag, picture_argument no Options. A null result means the run
 * is over and what there was to say has been printed; otherwise the result points into argv.
 */
#include "cli/command_line.hpp"

#include <charconv>

#include "bmp/colour.hpp"
#include "cli/console.hpp"
#include "cli/details.hpp"
#include "cli/diagnostics.hpp"

namespace command_line {

namespace {

// What every program's help says of the options that file_argument below takes.
constexpr std::string_view options_synopsis = " -h | --help | -V | --version\n";
constexpr std::string_view options_list =
    "  -h, --help     print this help and do nothing else\n"
    "  -V, --version  print the version and do nothing else\n";

// What the help of a program that writes a picture says of -f.
constexpr std::string_view force_synopsis = "[-f | --force] ";
constexpr std::string_view force_option =
    "  -f, --force    replace an existing picture (a BMP or a PNG) of that name\n";

bool asks_to_force(std::string_view argument)
{
    return argument == "-f" || argument == "--force";
}

void print_help(const Usage& usage, bool picture)
{
    using console::print_text;
    print_text("Usage: ");
    print_text(usage.program);
    print_text(" ");
    if (picture) {
        print_text(force_synopsis);
    }
    if (!usage.synopsis.empty()) {
        print_text(usage.synopsis);
    }
    print_text(usage.argument);
    print_text("\n       ");
    print_text(usage.program);
    print_text(options_synopsis);
    print_text(usage.help);
    if (picture) {
        print_text(force_option);
    }
    print_text(options_list);
    if (!usage.options.empty()) {
        print_text(usage.options);
    }
    print_help_ending(usage);
}

constexpr std::string_view threshold_option = "--threshold";

// The value of --threshold, when it is a whole number in range.
std::optional<unsigned> threshold_value(std::string_view given)
{
    // from_chars takes no blank or sign here and reports overflow as an error. The test of `end`
    // refuses trailing text: "12x" stops at the x. An empty value fails as well.
    unsigned value = 0;
    const auto [end, error] = std::from_chars(given.data(), given.data() + given.size(), value);
    if (error != std::errc{} || end != given.data() + given.size() || value < bmp::min_threshold ||
        value > bmp::max_threshold) {
        return std::nullopt;
    }
    return value;
}

bool asks_for_help(std::string_view first)
{
    return first == "--help" || first == "-h";
}

bool asks_for_version(std::string_view first)
{
    return first == "--version" || first == "-V";
}

}  // namespace

// Makes the same tests of argv[1] as argument() but prints nothing; the two must stay in step.
bool asks_for_help_or_version(int argc, char** argv)
{
    return argc >= 2 && (asks_for_help(argv[1]) || asks_for_version(argv[1]));
}

namespace {

// The file of either kind of program; `force` is null for one that takes no -f, `options`
// for one that takes none of those options.
const char* argument(int argc, char** argv, const Usage& usage, const text::Message& no_argument, bool* force,
                     Options* options)
{
    diagnostics::start(usage.program);
    if (argc >= 2) {
        // Only the first argument can ask for help or version: in "-f --help" the second word is
        // taken as the file name.
        const std::string_view first = argv[1];
        if (asks_for_help(first)) {
            print_help(usage, force != nullptr);
            return nullptr;
        }
        if (asks_for_version(first)) {
            console::print_text(usage.program);
            console::print_text(" " CONVERTER_VERSION "\n");
            return nullptr;
        }
    }
    int file = 1;
    // Cleared here so that the caller's old value cannot count as permission. A help or version
    // run has returned before this and leaves it alone.
    if (force != nullptr) {
        *force = false;
        for (; file < argc && asks_to_force(argv[file]); ++file) {
            *force = true;
        }
    }
    while (file < argc && options != nullptr) {
        const std::string_view arg = argv[file];
        if (arg == "--invert") {
            options->invert = true;
            ++file;
            continue;
        }
        if (arg != threshold_option && !arg.starts_with("--threshold=")) {
            break;
        }
        // "--threshold=200" is longer than the bare option, so the value starts 11 + 1 characters
        // in, at "200". The bare form takes the next argument, or null when there is none. If the
        // option is repeated, the last value holds.
        const bool joined = arg.size() > threshold_option.size();
        const char* given = joined            ? argv[file] + threshold_option.size() + 1
                            : file + 1 < argc ? argv[file + 1]
                                              : nullptr;
        options->threshold = given != nullptr ? threshold_value(given) : std::nullopt;
        if (!options->threshold) {
            console::print_message(no_argument);
            details::bad_threshold(given);
            return nullptr;
        }
        file += joined ? 1 : 2;
    }
    // Skips a single "--", so a file named "-f" or even "--" can follow it.
    if (argc > file && std::string_view(argv[file]) == "--") {
        ++file;
    }
    // Also true when argc is 0, as `file` starts at 1.
    if (argc <= file) {
        console::print_message(no_argument);
        details::usage(usage);
        return nullptr;
    }
    return argv[file];
}

}  // namespace

const char* file_argument(int argc, char** argv, const Usage& usage, const text::Message& no_argument, Options* options)
{
    return argument(argc, argv, usage, no_argument, nullptr, options);
}

const char* picture_argument(int argc, char** argv, const Usage& usage, const text::Message& no_argument, bool& force)
{
    return argument(argc, argv, usage, no_argument, &force, nullptr);
}

}  // namespace command_line
