// A whole run of each program, as a user starts it, against minimal_run doing the same
// reads and the same safe writes (temporary file, write, close, rename) and nothing
// else.  Runs as processes, because what the user waits for is the process: start-up,
// the reads from a real file, the writes, the lock and the renames, none of which an
// in-process loop over the reader would show.  The two are started in turn, so that a
// change in the machine's load falls on both.  The time reported is the program's mean;
// "floor_us" is the floor's median and "ratio" the program's median over it.  Nothing
// here is asserted.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "file_layouts.hpp"
#include "icn2bmp_draw.hpp"
#include "icon_layout.hpp"
#include "lgo2bmp_draw.hpp"
#include "logo_layout.hpp"
#include "support.hpp"

namespace {

using Clock = std::chrono::steady_clock;

unsigned pattern(int x, int y)
{
    return static_cast<unsigned>(x * 7 + y * 13 + x * y) % 5;
}

// The folders the runs work in, one for each program, so that no program reads what
// another wrote: the sheet 2048 pixels wide and far taller than the 544 rows used (8 MB,
// of which 1.1 MB are read), a logo picture, and the host's three files.
const test::TempDir& root()
{
    static const test::TempDir dir;
    return dir;
}

std::filesystem::path folder(const std::string& program)
{
    std::filesystem::path path = root() / program;
    if (std::filesystem::create_directory(path)) {
        if (program == "bmp2icn") {
            test::BmpRecipe sheet;
            sheet.width = 2048;
            sheet.height = 4000;
            sheet.pixel = pattern;
            test::write_file(path / "sheet.bmp", make_bmp(sheet));
        } else if (program == "bmp2lgo") {
            test::write_file(
                path / "logo.bmp",
                make_bmp(test::logo_picture([](int x, int y) { return pattern(x, y) * 3; }, test::sixteen_colours())));
        } else if (program == "icn2bmp") {
            test::write_file(path / icon::system_icon_file_name, test::random_bytes(icon::system_icon_size, 1));
            test::write_file(path / icon::boot_icon_file_name, test::random_bytes(icon::boot_icon_size, 2));
        } else {
            test::write_file(path / logo::logo_file_name, test::random_logo(3));
        }
    }
    return path;
}

// Starts `argv` in `cwd`, standard output to /dev/null, and waits for it; the
// benchmark stops when it does not end with status 0.
Clock::duration time_run(benchmark::State& state, const std::vector<std::string>& argv,
                         const std::filesystem::path& cwd)
{
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

    const Clock::time_point begin = Clock::now();
    pid_t pid = 0;
    int status = -1;
    const bool started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
    if (started) {
        waitpid(pid, &status, 0);
    }
    const Clock::duration took = Clock::now() - begin;
    posix_spawn_file_actions_destroy(&actions);
    if (!started || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        state.SkipWithError(("could not run " + argv[0]).c_str());
    }
    return took;
}

// Medians, as a run now and then waits for the machine far longer than the others.
double median(std::vector<double> times)
{
    std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// `program` is {name, path, argument}; `steps` are minimal_run's.
void whole_run(benchmark::State& state, const std::vector<std::string>& program, const std::vector<std::string>& steps)
{
    const std::filesystem::path cwd = folder(program[0]);
    const std::vector<std::string> run{program[1], program[2]};
    std::vector<std::string> floor{MINIMAL_RUN};
    floor.insert(floor.end(), steps.begin(), steps.end());
    if (test::run(run[0], {run[1]}, cwd).output != test::message(u8"正常終了\n")) {
        state.SkipWithError("the program does not finish normally on its input");
        return;
    }

    std::vector<double> program_times;
    std::vector<double> floor_times;
    for (auto _ : state) {
        floor_times.push_back(std::chrono::duration<double>(time_run(state, floor, cwd)).count());
        program_times.push_back(std::chrono::duration<double>(time_run(state, run, cwd)).count());
        state.SetIterationTime(program_times.back());
    }
    state.counters["floor_us"] = median(floor_times) * 1e6;
    state.counters["ratio"] = median(program_times) / median(floor_times);
}

std::string size(std::size_t bytes)
{
    return std::to_string(bytes);
}

}  // namespace

BENCHMARK_CAPTURE(whole_run, bmp2icn, {"bmp2icn", BMP2ICN, "sheet.bmp"},
                  {"bmp", "sheet.bmp", size(icon::sheet_rows), "write", icon::system_icon_file_name,
                   size(icon::system_icon_size), "write", icon::boot_icon_file_name, size(icon::boot_icon_size)})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(whole_run, bmp2lgo, {"bmp2lgo", BMP2LGO, "logo.bmp"},
                  {"bmp", "logo.bmp", size(logo::picture_height), "write", logo::logo_file_name, size(logo::logo_size)})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(whole_run, icn2bmp, {"icn2bmp", ICN2BMP, "drawn.bmp"},
                  {"file", icon::system_icon_file_name, size(icon::system_icon_size), "file", icon::boot_icon_file_name,
                   size(icon::boot_icon_size), "write", "drawn.bmp", size(icn2bmp::sheet_bmp_size)})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(whole_run, lgo2bmp, {"lgo2bmp", LGO2BMP, "drawn.bmp"},
                  {"file", logo::logo_file_name, size(logo::logo_size), "write", "drawn.bmp",
                   size(lgo2bmp::picture_bmp_size)})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
