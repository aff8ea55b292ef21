// Runs of the built programs on Windows: CreateProcessW with a command line quoted
// as the C runtime splits it, the child's standard input from NUL and its standard
// output into a pipe, where the runtime's text mode ends each line with CR LF.
// Windows has neither POSIX's pseudo-terminals with their locales nor file-size
// limits; the tests that need them are skipped.
#include <windows.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/support.hpp"

namespace test {

const std::string_view line_end = "\r\n";
const std::string_view imagemagick = "magick";
const std::string_view manual_before = "More in: manuals\\";
const std::string_view manual_after = ".txt, beside the programs in their zip\n";
const bool has_terminals = false;
const bool has_file_size_limits = false;

namespace {

std::wstring wide(const std::string& utf8)
{
    if (utf8.empty()) {
        return {};
    }
    const int units =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (units <= 0) {
        throw std::runtime_error("not UTF-8: " + utf8);
    }
    std::wstring out(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), out.data(), units);
    return out;
}

// One argument in quotes, so that the runtime's start-up gives it back as it is:
// backslashes count only before a quote, where each one and the quote are escaped.
void append_quoted(std::wstring& line, const std::wstring& argument)
{
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            backslashes = backslashes * 2 + 1;
        }
        line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

class Handle {
public:
    explicit Handle(HANDLE h = nullptr) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE* out() { return &h_; }
    HANDLE get() const { return h_; }
    HANDLE release()
    {
        const HANDLE h = h_;
        h_ = nullptr;
        return h;
    }
    void close()
    {
        if (h_ != nullptr) {
            CloseHandle(h_);
            h_ = nullptr;
        }
    }

private:
    HANDLE h_;
};

}  // namespace

Started start(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& cwd,
              const RunLimits& limits, const Screen& screen)
{
    if (limits.file_size || screen.terminal) {
        throw std::logic_error("no file-size limits or terminals on Windows: the test should have been skipped");
    }
    // A locale is nothing to a Windows program, and the output goes into a pipe all the same.
    const std::wstring application = wide(program);
    std::wstring line;
    append_quoted(line, application);
    for (const std::string& a : args) {
        line += L' ';
        append_quoted(line, wide(a));
    }

    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle read_end, write_end;
    if (CreatePipe(read_end.out(), write_end.out(), &inherited, 0) == 0 ||
        SetHandleInformation(read_end.get(), HANDLE_FLAG_INHERIT, 0) == 0) {
        throw std::runtime_error("pipe failed");
    }
    Handle null_in(
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr));
    // Standard error goes to a file of the tests' own, deleted when it is closed and
    // read once the program has ended.
    std::array<wchar_t, MAX_PATH + 1> folder{};
    std::array<wchar_t, MAX_PATH + 1> error_name{};
    if (GetTempPathW(static_cast<DWORD>(folder.size()), folder.data()) == 0 ||
        GetTempFileNameW(folder.data(), L"err", 0, error_name.data()) == 0) {
        throw std::runtime_error("no file for standard error");
    }
    Handle error_out(CreateFileW(error_name.data(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (error_out.get() == nullptr) {
        throw std::runtime_error("no file for standard error");
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null_in.get();
    startup.hStdOutput = write_end.get();
    startup.hStdError = error_out.get();
    PROCESS_INFORMATION child{};
    // No console at all (nor a console host to make for each run): the program is not
    // alone in a console, and with its messages going into a pipe it behaves as when
    // started from a console: outputs in the current directory, no wait for a key.
    // Under Wine a start now and then fails while the processes just killed are being
    // cleared away: such a start is tried again a few times.
    for (int tries = 1;; ++tries) {
        if (CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                           cwd.c_str(), &startup, &child) != 0) {
            break;
        }
        if (tries == 5) {
            throw std::runtime_error("cannot start " + program + " in " + cwd.string() + " (error " +
                                     std::to_string(GetLastError()) + ")");
        }
        Sleep(200);
    }
    CloseHandle(child.hThread);
    // The child's copy of the write end alone keeps the pipe open: it ends when the child does.
    return {reinterpret_cast<std::intptr_t>(child.hProcess), reinterpret_cast<std::intptr_t>(read_end.release()),
            reinterpret_cast<std::intptr_t>(error_out.release())};
}

RunResult finish(const Started& started, std::optional<std::chrono::microseconds> kill_after)
{
    const Handle process(reinterpret_cast<HANDLE>(started.process));
    const Handle output(reinterpret_cast<HANDLE>(started.output));
    const Handle errors(reinterpret_cast<HANDLE>(started.errors));
    if (kill_after) {
        std::this_thread::sleep_for(*kill_after);
        TerminateProcess(process.get(), 1);  // a process that ended already is not touched
    }
    // Read while the program runs, and what is left once it has ended.  The end of the
    // pipe is not waited for: a process killed while it started may leave a copy of its
    // write end behind (Wine's console host does), and the pipe would never end.
    RunResult result{-1, {}, {}};
    char chunk[4096];
    for (bool ended = false;;) {
        DWORD available = 0;
        if (PeekNamedPipe(output.get(), nullptr, 0, nullptr, &available, nullptr) == 0) {
            break;  // every writer gone
        }
        if (available > 0) {
            DWORD n = 0;
            if (ReadFile(output.get(), chunk, std::min<DWORD>(available, sizeof chunk), &n, nullptr) == 0) {
                break;
            }
            result.output.append(chunk, n);
        } else if (ended) {
            break;
        } else {
            ended = WaitForSingleObject(process.get(), 1) == WAIT_OBJECT_0;
        }
    }
    WaitForSingleObject(process.get(), INFINITE);
    DWORD status = 0;
    if (GetExitCodeProcess(process.get(), &status) != 0) {
        result.status = static_cast<int>(status);  // a crash shows as an NTSTATUS such as 0xC0000005
    }
    SetFilePointer(errors.get(), 0, nullptr, FILE_BEGIN);
    DWORD n = 0;
    while (ReadFile(errors.get(), chunk, sizeof chunk, &n, nullptr) != 0 && n > 0) {
        result.errors.append(chunk, n);
    }
    return result;
}

}  // namespace test
