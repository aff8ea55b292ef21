// Runs of the built programs on POSIX: fork, the child's standard input from
// /dev/null and its standard output into a pipe or a pseudo-terminal, exec.
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "tests/support.hpp"

namespace test {

const std::string_view line_end = "\n";
const std::string_view imagemagick = "convert";
const std::string_view manual_before = "More in: man ";
const std::string_view manual_after = "\n";
const bool has_terminals = true;
const bool has_file_size_limits = true;

namespace {

pid_t pid_of(const Started& started)
{
    return static_cast<pid_t>(started.process);
}

int output_of(const Started& started)
{
    return static_cast<int>(started.output);
}

}  // namespace

Started start(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& cwd,
              const RunLimits& limits, const Screen& screen)
{
    int out[2];  // the test reads out[0]; out[1] becomes the program's standard output
    if (screen.terminal) {
        termios raw{};
        if (openpty(&out[0], &out[1], nullptr, nullptr, nullptr) != 0 || tcgetattr(out[1], &raw) != 0) {
            throw std::runtime_error("openpty failed");
        }
        cfmakeraw(&raw);
        if (tcsetattr(out[1], TCSANOW, &raw) != 0) {
            throw std::runtime_error("tcsetattr failed");
        }
    } else if (pipe(out) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Standard error goes to a file that has no name, read once the program has ended.
    char error_name[] = "/tmp/converter-errors.XXXXXX";
    const int errors = mkstemp(error_name);
    if (errors < 0) {
        throw std::runtime_error("mkstemp failed");
    }
    unlink(error_name);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        const int null_in = open("/dev/null", O_RDONLY);
        if (null_in < 0 || dup2(null_in, 0) < 0 || dup2(out[1], 1) < 0 || dup2(errors, 2) < 0 ||
            chdir(cwd.c_str()) != 0) {
            _exit(127);
        }
        if (limits.file_size) {
            const rlimit limit{*limits.file_size, *limits.file_size};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                _exit(127);
            }
        }
        // Were standard input closed here, /dev/null is 0 itself and stays.
        if (null_in != 0) {
            close(null_in);
        }
        close(out[0]);
        close(out[1]);
        close(errors);
        if (!screen.locale.empty()) {
            for (const char* name : {"LANG", "LC_ALL", "LC_CTYPE"}) {
                unsetenv(name);
            }
            for (const std::string& setting : screen.locale) {
                putenv(const_cast<char*>(setting.c_str()));
            }
        }
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    return {pid, out[0], errors};
}

RunResult finish(const Started& started, std::optional<std::chrono::microseconds> kill_after)
{
    if (kill_after) {
        std::this_thread::sleep_for(*kill_after);
        kill(pid_of(started), SIGKILL);  // not waited for yet, so the pid is still this child's
    }
    RunResult result{-1, {}, {}};
    char chunk[4096];
    ssize_t n;
    // A pipe ends in 0, a terminal whose other side is closed in an error (EIO).
    while ((n = read(output_of(started), chunk, sizeof chunk)) > 0) {
        result.output.append(chunk, static_cast<std::size_t>(n));
    }
    close(output_of(started));
    int status = 0;
    waitpid(pid_of(started), &status, 0);
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    const int errors = static_cast<int>(started.errors);
    lseek(errors, 0, SEEK_SET);
    while ((n = read(errors, chunk, sizeof chunk)) > 0) {
        result.errors.append(chunk, static_cast<std::size_t>(n));
    }
    close(errors);
    return result;
}

}  // namespace test
