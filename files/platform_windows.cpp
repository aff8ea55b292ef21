// Windows: the arguments come from the UTF-16 command line and reach the programs
// in UTF-8, and files open by their UTF-16 names, so a picture named in any script
// opens whatever the system's code page.  A program that is the only process in its
// console was started from Explorer (a picture dropped onto its icon): it writes its
// outputs beside the picture and waits for a key before its console closes with it;
// asked only for its help or version, it prints them and ends at once.
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <string_view>

#include "cli/command_line.hpp"
#include "cli/console.hpp"
#include "cli/messages.hpp"
#include "files/handle_windows.hpp"
#include "files/output_folder.hpp"
#include "files/platform.hpp"
#include "files/stored_name.hpp"
#include "files/wide_windows.hpp"

// The C runtime's start-up expands an argument with '*' or '?' into the names of
// the matching files, as a Windows program of this kind is expected to; a pattern
// then converts its first match.  Read by the runtime before main, and below.
extern "C" {
int _dowildcard = -1;
}

namespace {

// The runtime's arguments in UTF-16, split and expanded as for main.
struct RuntimeStartInfo {
    int new_mode;
};
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int expand, RuntimeStartInfo* info);

// A command line holds at most 32767 UTF-16 units, each at most 3 bytes in UTF-8
// (a pair of surrogates gives 4 bytes for 2 units), so the whole command line fits,
// however long, up to 255 arguments; of a wildcard's matches, as many as fit.
constexpr std::size_t longest_argument = 3 * 32767 + 1;
std::array<char, 2 * longest_argument> argument_bytes;
std::array<char*, 256> argument_list;

// One path in UTF-16 at a time, for the call that takes it.
platform::WidePath wide_path;

// `text` and its terminating zero in UTF-8 at `out`; the bytes used, or 0 when it
// does not fit into `room`.  A lone surrogate, which UTF-8 cannot hold, becomes U+FFFD.
std::size_t to_utf8(const wchar_t* text, char* out, std::size_t room)
{
    if (room == 0) {
        return 0;  // a room of 0 would ask for the size instead
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, out, static_cast<int>(room), nullptr, nullptr);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// Started on its own, as Explorer starts a console program for a picture dropped
// onto it: the only process in a console made for it, and writing its messages
// there.  Started from a console, there are other processes in it.  With no console,
// or with the messages going to a pipe or a file (another program running this one,
// in a console perhaps hidden from view), nobody would read them in a console.
bool started_on_its_own()
{
    std::array<DWORD, 2> processes;
    DWORD mode = 0;
    return GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) == 1 &&
           GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

// A key that is only held with others, which does not end the wait alone.
bool modifier(WORD key)
{
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU;
}

// At the end of the run, so that the messages can be read before the console closes.
void wait_for_key()
{
    console::print_message(text::press_any_key);
    std::fflush(stdout);
    const HANDLE keyboard = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    if (keyboard == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD mode = 0;
    const bool has_mode = GetConsoleMode(keyboard, &mode) != 0;
    // Ctrl+C then arrives as a key like any other, rather than ending the program
    // with a status of its own.
    if (has_mode) {
        SetConsoleMode(keyboard, mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT));
    }
    FlushConsoleInputBuffer(keyboard);  // keys pressed during the run do not count
    INPUT_RECORD event;
    DWORD events = 0;
    while (ReadConsoleInputW(keyboard, &event, 1, &events) != 0 && events == 1) {
        if (event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown != 0 &&
            !modifier(event.Event.KeyEvent.wVirtualKeyCode)) {
            break;
        }
    }
    if (has_mode) {
        SetConsoleMode(keyboard, mode);
    }
    CloseHandle(keyboard);
}

}  // namespace

namespace platform {

char** start(int& argc, char** argv, FirstArgument first)
{
    int wide_count = 0;
    wchar_t** wide = nullptr;
    wchar_t** environment = nullptr;
    RuntimeStartInfo info{0};
    if (__wgetmainargs(&wide_count, &wide, &environment, _dowildcard, &info) != 0 || wide == nullptr) {
        return argv;
    }
    std::size_t used = 0;
    int kept = 0;
    while (kept < wide_count && static_cast<std::size_t>(kept) + 1 < argument_list.size()) {
        const std::size_t n = to_utf8(wide[kept], argument_bytes.data() + used, argument_bytes.size() - used);
        if (n == 0) {
            break;
        }
        argument_list[static_cast<std::size_t>(kept)] = argument_bytes.data() + used;
        used += n;
        ++kept;
    }
    argument_list[static_cast<std::size_t>(kept)] = nullptr;
    argc = kept;

    // The help and the version are asked for from a console or a shortcut, to be read
    // there or taken by another program: there is nothing to wait for.
    if (started_on_its_own() && !command_line::asks_for_help_or_version(argc, argument_list.data())) {
        // If the folder cannot be entered, the outputs stay in the current directory.
        const char* const file = command_line::file_named(argc, argument_list.data());
        if (first == FirstArgument::input && file != nullptr &&
            platform::to_wide(output_folder(file, true), wide_path)) {
            SetCurrentDirectoryW(wide_path.data());
        }
        std::atexit(wait_for_key);
    }
    return argument_list.data();
}

std::string_view stored_name(const char* path)
{
    return windows_stored_name(path);
}

std::FILE* open_file(const char* path, const char* mode)
{
    std::array<wchar_t, 8> wide_mode{};
    const std::string_view narrow_mode(mode);
    if (narrow_mode.size() >= wide_mode.size() || !to_wide(path, wide_path)) {
        errno = ENOENT;
        return nullptr;
    }
    for (std::size_t i = 0; i < narrow_mode.size(); ++i) {
        wide_mode[i] = static_cast<wchar_t>(narrow_mode[i]);  // a stdio mode is ASCII
    }
    std::FILE* file = _wfopen(wide_path.data(), wide_mode.data());
    const DWORD attributes = file == nullptr ? GetFileAttributesW(wide_path.data()) : INVALID_FILE_ATTRIBUTES;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;  // the runtime says only that access is denied
    }
    return file;
}

}  // namespace platform
