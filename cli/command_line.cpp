#include "cli/command_line.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "bmp/colour.hpp"
#include "cli/console.hpp"
#include "cli/details.hpp"
#include "cli/diagnostics.hpp"

namespace command_line {

namespace {

// What every program's help says of the options every program takes.
constexpr std::string_view options_synopsis = " -h | --help | -V | --version\n";
constexpr std::string_view exit_code_synopsis = "[--exit-code] ";
constexpr std::string_view options_list =
    "  -h, --help     print this help and do nothing else\n"
    "  -V, --version  print the version and do nothing else\n"
    "  --exit-code    end with exit status 0 when the run finished normally, 1 when\n"
    "                 the input, the host files or the destination were refused or\n"
    "                 any output failed (\"finished\" is then not printed), 2 for a\n"
    "                 bad command line (no file, a bad or unknown option); without\n"
    "                 it the status is 0 whatever happened\n";

// What the help of a program that writes a picture says of -f.
constexpr std::string_view force_synopsis = "[-f | --force] ";
constexpr std::string_view force_option =
    "  -f, --force    replace an existing picture (a BMP or a PNG) of that name\n";

// The options of each role, as the line on an unknown one lists them.
constexpr std::array<std::string_view, 3> options_taken{
    "--exit-code, --help and --version",
    "--threshold N, --invert, --exit-code, --help and --version",
    "-f (--force), --exit-code, --help and --version",
};

std::string_view taken_by(Role role)
{
    return options_taken[static_cast<std::size_t>(role)];
}

// How the arguments are read, said in every help with the program's own names.
void print_arguments(const Usage& usage)
{
    using console::print_text;
    const bool drawer = usage.role == Role::drawer;
    print_text("\nThe options may come before or after ");
    print_text(usage.argument);
    print_text(", in any order; after --\nevery argument is a file name: ");
    print_text(usage.program);
    print_text(drawer ? " -- --help writes a file named --help.\n" : " -- --help converts a file named --help.\n");
    print_text(drawer ? "One picture a run: a further file named is not written, and a line on\n"
                      : "One picture a run: a further file named is not converted, and a line on\n");
    print_text("standard error says so.\n");
}

void print_help(const Usage& usage)
{
    using console::print_text;
    const bool drawer = usage.role == Role::drawer;
    print_text("Usage: ");
    print_text(usage.program);
    print_text(" ");
    if (drawer) {
        print_text(force_synopsis);
    }
    if (!usage.synopsis.empty()) {
        print_text(usage.synopsis);
    }
    print_text(exit_code_synopsis);
    print_text(usage.argument);
    print_text("\n       ");
    print_text(usage.program);
    print_text(options_synopsis);
    print_text(usage.help);
    print_arguments(usage);
    if (drawer) {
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
    unsigned value = 0;
    const auto [end, error] = std::from_chars(given.data(), given.data() + given.size(), value);
    if (error != std::errc{} || end != given.data() + given.size() || value < bmp::min_threshold ||
        value > bmp::max_threshold) {
        return std::nullopt;
    }
    return value;
}

bool asks_for_help(std::string_view argument)
{
    return argument == "--help" || argument == "-h";
}

bool asks_for_version(std::string_view argument)
{
    return argument == "--version" || argument == "-V";
}

enum class Request { none, help, version };

// What is wrong with the command line, the first fault from the left.
enum class Fault { none, bad_threshold, unknown_option };

// The file names past the first that a line names; of more, it counts the rest.
constexpr std::size_t named_further = 3;

// The arguments read, before anything is printed.
struct Parsed {
    Request request = Request::none;
    Fault fault = Fault::none;
    const char* faulty = nullptr;  // the unknown option, or the value of --threshold (null: missing)
    const char* file = nullptr;
    std::array<const char*, named_further> further{};
    std::size_t further_count = 0;
    Options options;
};

Parsed parse(int argc, char** argv, Role role)
{
    Parsed p;
    const auto fault = [&p](Fault f, const char* what) {
        if (p.fault == Fault::none) {
            p.fault = f;
            p.faulty = what;
        }
    };
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options_end || arg.size() < 2 || arg[0] != '-') {
            if (p.file == nullptr) {
                p.file = argv[i];
            } else {
                if (p.further_count < p.further.size()) {
                    p.further[p.further_count] = argv[i];
                }
                ++p.further_count;
            }
            continue;
        }
        if (arg == "--") {
            options_end = true;
        } else if (asks_for_help(arg) || asks_for_version(arg)) {
            if (p.request == Request::none) {
                p.request = asks_for_help(arg) ? Request::help : Request::version;
            }
        } else if (arg == "--exit-code") {
            p.options.exit_code = true;
        } else if (role == Role::drawer && (arg == "-f" || arg == "--force")) {
            p.options.force = true;
        } else if (role == Role::sheet_converter && arg == "--invert") {
            p.options.invert = true;
        } else if (role == Role::sheet_converter && (arg == threshold_option || arg.starts_with("--threshold="))) {
            // The value is the next argument, whatever it is, or what follows the '='.
            const bool joined = arg.size() > threshold_option.size();
            const char* given = joined ? argv[i] + threshold_option.size() + 1 : i + 1 < argc ? argv[++i] : nullptr;
            p.options.threshold = given != nullptr ? threshold_value(given) : std::nullopt;
            if (!p.options.threshold) {
                fault(Fault::bad_threshold, given);
            }
        } else {
            fault(Fault::unknown_option, argv[i]);
        }
    }
    return p;
}

}  // namespace

Arguments read(int argc, char** argv, const Usage& usage, const text::Message& no_argument)
{
    diagnostics::start(usage.program);
    const Parsed p = parse(argc, argv, usage.role);
    Arguments arguments{nullptr, p.options, status_finished};
    if (p.request == Request::help) {
        print_help(usage);
        return arguments;
    }
    if (p.request == Request::version) {
        console::print_text(usage.program);
        console::print_text(" " CONVERTER_VERSION "\n");
        return arguments;
    }
    if (p.fault != Fault::none || p.file == nullptr) {
        console::print_message(no_argument);
        if (p.fault == Fault::bad_threshold) {
            details::bad_threshold(p.faulty);
        } else if (p.fault == Fault::unknown_option) {
            details::unknown_option(p.faulty, taken_by(usage.role));
        } else {
            details::usage(usage);
        }
        arguments.ended_with = p.options.exit_code ? status_bad_command_line : status_finished;
        return arguments;
    }
    if (p.further_count > 0) {
        details::further_files({p.further.data(), std::min(p.further_count, p.further.size())}, p.further_count,
                               usage.role == Role::drawer);
    }
    arguments.file = p.file;
    return arguments;
}

// A valid command line of any program names its file where the sheet converter's
// does: only --threshold takes a value, and it is no option of the others.
const char* file_named(int argc, char** argv)
{
    return parse(argc, argv, Role::sheet_converter).file;
}

bool asks_for_help_or_version(int argc, char** argv)
{
    return parse(argc, argv, Role::sheet_converter).request != Request::none;
}

}  // namespace command_line
