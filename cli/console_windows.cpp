// Messages on Windows.  In a console they are written from their Unicode text with
// WriteConsoleW, so they read correctly whatever the console's code page.  Anywhere
// else (a file, a pipe) they are the Shift-JIS bytes, each line feed going out as
// CR LF through the C runtime's text mode, as a Windows console program writes them:
// scripts and logs get the very bytes of the table.
#include <windows.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "cli/console.hpp"

namespace console {

namespace {

// Decided at the first message, so that a run never mixes forms; a variable of the
// file, as in console_posix.cpp.
enum class Form { undecided, console, sjis };
Form form = Form::undecided;
HANDLE screen = nullptr;

// A message's text and the line feed after it, in UTF-16; every message is far shorter.
std::array<wchar_t, 256> wide;

bool write_to_console(std::u8string_view utf8)
{
    const int units =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(utf8.data()),
                            static_cast<int>(utf8.size()), wide.data(), static_cast<int>(wide.size() - 1));
    if (units <= 0) {
        return false;
    }
    wide[static_cast<std::size_t>(units)] = L'\n';
    // Once the console has taken the call, nothing more is written: a message shown
    // in part is better than one shown twice.
    DWORD written = 0;
    return WriteConsoleW(screen, wide.data(), static_cast<DWORD>(units) + 1, &written, nullptr) != 0;
}

// A line of standard error in UTF-16, and in code page 932 for a pipe or a file.
std::array<wchar_t, 8192> error_wide;
std::array<char, 2 * 8192> error_narrow;

}  // namespace

// In a console, from its UTF-16 text; redirected, in code page 932 (Shift-JIS) as
// standard output is, each line feed going out as CR LF through the runtime's text
// mode.  A character code page 932 does not have becomes '?'.
void print_error_line(const char* line)
{
    const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    const int length = static_cast<int>(std::strlen(line));
    int units = length == 0 ? 0
                            : MultiByteToWideChar(CP_UTF8, 0, line, length, error_wide.data(),
                                                  static_cast<int>(error_wide.size() - 1));
    if (units < 0) {
        units = 0;
    }
    DWORD mode = 0;
    if (errors != nullptr && errors != INVALID_HANDLE_VALUE && GetConsoleMode(errors, &mode) != 0) {
        error_wide[static_cast<std::size_t>(units)] = L'\n';
        DWORD written = 0;
        WriteConsoleW(errors, error_wide.data(), static_cast<DWORD>(units) + 1, &written, nullptr);
        return;
    }
    const int bytes = units == 0 ? 0
                                 : WideCharToMultiByte(932, 0, error_wide.data(), units, error_narrow.data(),
                                                       static_cast<int>(error_narrow.size()), nullptr, nullptr);
    std::fwrite(error_narrow.data(), 1, bytes > 0 ? static_cast<std::size_t>(bytes) : 0, stderr);
    std::fputc('\n', stderr);
}

void print_message(const text::Message& message)
{
    if (form == Form::undecided) {
        screen = GetStdHandle(STD_OUTPUT_HANDLE);
        DWORD mode = 0;
        form = screen != nullptr && screen != INVALID_HANDLE_VALUE && GetConsoleMode(screen, &mode) != 0 ? Form::console
                                                                                                         : Form::sjis;
    }
    if (form == Form::console) {
        std::fflush(stdout);  // what went out through stdio before comes first
        if (write_to_console(message.utf8)) {
            return;
        }
    }
    print_sjis(message);
}

}  // namespace console
