#include "cli/diagnostics.hpp"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/console.hpp"

namespace diagnostics {

namespace {

// The most lines a run gives: bmp2icn's two failed outputs, or its notes and warnings
// about a sheet.
constexpr std::size_t max_lines = 8;
// A line with the longest path POSIX takes and room for the words around it.
constexpr std::size_t line_room = 4096 + 1024;

std::array<std::array<char, line_room>, max_lines> lines;
std::size_t line_count = 0;
std::string_view program_name = "";

void write_lines()
{
    std::fflush(stdout);
    for (std::size_t i = 0; i < line_count; ++i) {
        console::print_error_line(lines[i].data());
    }
    std::fflush(stderr);
}

}  // namespace

void start(std::string_view program)
{
    program_name = program;
    std::atexit(write_lines);
}

void line(Kind kind, const char* file, const char* format, ...)
{
    if (line_count == max_lines) {
        return;
    }
    std::array<char, line_room>& out = lines[line_count++];
    const char* const tag = kind == Kind::warning ? "warning: " : kind == Kind::note ? "note: " : "";
    const int head = file == nullptr
                         ? std::snprintf(out.data(), out.size(), "%.*s: %s", static_cast<int>(program_name.size()),
                                         program_name.data(), tag)
                         : std::snprintf(out.data(), out.size(), "%.*s: %s: %s", static_cast<int>(program_name.size()),
                                         program_name.data(), file, tag);
    if (head < 0 || static_cast<std::size_t>(head) >= out.size()) {
        return;  // cut within the head: the line ends there
    }
    va_list values;
    va_start(values, format);
    std::vsnprintf(out.data() + head, out.size() - static_cast<std::size_t>(head), format, values);
    va_end(values);
}

const char* reason(int error)
{
    return std::strerror(error);
}

}  // namespace diagnostics
