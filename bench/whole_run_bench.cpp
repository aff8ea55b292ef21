// A whole run of each program, as a user starts it, against minimal_run doing the same
// reads and the same safe writes (temporary file, write, close, rename) and nothing
// else.  Runs as processes, because what the user waits for is the process: start-up,
// the reads from a real file, the writes, the lock and the renames, none of which an
// in-process loop over the reader would show.  The two are started in turn, so that a
// change in the machine's load falls on both.  The PNG decoding is timed the same way
// against netpbm's pngtopnm, the floor of those cases.  The time reported is the program's mean;
// "floor_us" is the floor's median and "ratio" the program's median over it.  Nothing
// here is asserted.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/host_files.hpp"
#include "icon/icn2bmp_draw.hpp"
#include "icon/icon_layout.hpp"
#include "logo/lgo2bmp_draw.hpp"
#include "logo/logo_layout.hpp"
#include "tests/file_layouts.hpp"
#include "tests/support.hpp"
#include "tests/texts.hpp"

namespace {

using Clock = std::chrono::steady_clock;

unsigned pattern(int x, int y)
{
    return static_cast<unsigned>(x * 7 + y * 13 + x * y) % 5;
}

// The folders the runs work in, one for each case, so that no run reads what another
// wrote, each made the first time it is asked for with the input `make` gives.
const test::TempDir& root()
{
    static const test::TempDir dir;
    return dir;
}

using Maker = test::Bytes (*)();

std::filesystem::path folder(const std::string& name, const std::string& file, Maker make)
{
    std::filesystem::path path = root() / name;
    if (std::filesystem::create_directory(path)) {
        if (name.rfind("icn2bmp", 0) == 0) {
            test::write_file(path / host_files::system_icons, test::random_bytes(icon::system_icon_size, 1));
            test::write_file(path / host_files::boot_icons, test::random_bytes(icon::boot_icon_size, 2));
        } else if (name.rfind("lgo2bmp", 0) == 0) {
            test::write_file(path / host_files::logo, test::random_logo(3));
        } else {
            test::write_file(path / file, make());
        }
    }
    return path;
}

// A sheet 2048 pixels wide and far taller than the 544 rows used (at 8 bits 8 MB, of
// which 1.1 MB are read), of the pattern, at `bits` a pixel, plain.  True-colour
// pixels are black for 0, else a colour of the pattern.
test::Bytes pattern_sheet(std::uint16_t bits)
{
    test::BmpRecipe sheet;
    sheet.width = 2048;
    sheet.height = 4000;
    sheet.bit_count = bits;
    sheet.pixel = [bits](int x, int y) {
        // True-colour pixels a byte a channel (5-5-5 at 16).
        return bits == 1 ? pattern(x, y) % 2 : bits > 8 ? pattern(x, y) * 0x2F1D3 : pattern(x, y);
    };
    const test::Bytes bytes = make_bmp(sheet);
    return bytes;
}

// A run-length picture 2048 wide from rows of indices, each row's codes made by `codes`.
test::Bytes run_length(int height, std::uint16_t bits, const std::function<unsigned(int, int)>& index,
                       const std::function<test::Bytes(const std::vector<unsigned>&)>& codes)
{
    test::BmpRecipe recipe;
    recipe.width = 2048;
    recipe.height = height;
    recipe.bit_count = bits;
    recipe.compression = bits == 8 ? 1 : 2;
    test::Bytes bytes;
    for (int r = 0; r < height; ++r) {
        std::vector<unsigned> row;
        for (int x = 0; x < 2048; ++x) {
            row.push_back(index(x, height - 1 - r));
        }
        const test::Bytes c = codes(row);
        bytes.insert(bytes.end(), c.begin(), c.end());
        bytes.insert(bytes.end(), {0, 0});
    }
    bytes.insert(bytes.end(), {0, 1});
    return test::with_codes(make_bmp(recipe), bytes);
}

// 32 bits that change with every column and row.
unsigned scrambled_value(int x, int y)
{
    std::uint32_t v = static_cast<std::uint32_t>(x) * 2654435761U ^ static_cast<std::uint32_t>(y) * 40503U;
    v ^= v >> 15;
    v *= 0x2C1B3C6DU;
    return v ^ v >> 12;
}

// Noise coded as one writer of this system codes it: a run of one for every pixel.
test::Bytes one_pixel_a_code(const std::vector<unsigned>& row)
{
    test::Bytes codes;
    for (const unsigned v : row) {
        codes.insert(codes.end(), {1, static_cast<std::uint8_t>(v)});
    }
    return codes;
}

// The example sheet (512 x 544) repeated over 2048 x 4096.
unsigned example_sheet(int x, int y)
{
    static const test::Bytes example = test::read_file(EXAMPLE_SHEET);
    const std::size_t off_bits = test::le(example, 10, 4);
    return example.at(off_bits + static_cast<std::size_t>(543 - y % 544) * 512 + static_cast<std::size_t>(x % 512));
}

test::Bytes logo_of_bits(std::uint16_t bits)
{
    test::BmpRecipe recipe =
        test::logo_picture([](int x, int y) { return pattern(x, y) * 3; }, test::sixteen_colours());
    if (bits == 4) {
        return make_bmp(recipe);
    }
    recipe.bit_count = bits;
    test::Bytes bytes = make_bmp(recipe);
    const std::size_t off_bits = test::le(bytes, 10, 4);
    const std::size_t stride = test::stride(264, bits);
    const std::vector<test::Colour> colours = test::sixteen_colours();
    for (int r = 0; r < 115; ++r) {
        for (int x = 0; x < 264; ++x) {
            const test::Colour c = colours.at(pattern(x, 114 - r) * 3);
            const std::size_t at = off_bits + static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(x) * 3;
            bytes[at] = c.blue;
            bytes[at + 1] = c.green;
            bytes[at + 2] = c.red;
        }
    }
    return bytes;
}

// Starts `argv` in `cwd`, standard output and standard error to /dev/null, and
// waits for it; the benchmark stops when it does not end with status 0.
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
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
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

// The peak memory of a run in kB, as /usr/bin/time tells it (a process spawned from
// this one would count this one's memory too).
double peak_kb(const std::vector<std::string>& argv, const std::filesystem::path& cwd)
{
    std::vector<std::string> args{"-f", "peak %M"};
    args.insert(args.end(), argv.begin(), argv.end());
    const test::RunResult r = test::run("/usr/bin/time", args, cwd);
    const std::size_t at = r.errors.rfind("peak ");
    return at == std::string::npos ? -1 : std::stod(r.errors.substr(at + 5));
}

// Medians, as a run now and then waits for the machine far longer than the others.
double median(std::vector<double> times)
{
    std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// One case: the program, its input and the floor's steps for it.
struct Case {
    std::string name;
    std::string program;
    std::string input;  // the file the program reads, or writes for the two back
    Maker make;
    std::vector<std::string> steps;  // minimal_run's, or the floor's arguments
    bool replaces = false;           // a program that draws replaces its picture of the last round with --force
    std::string floor = MINIMAL_RUN;
    bool tells_finished = true;  // a program of the project's, which says it finished
    bool same_files = false;     // the floor writes the icon files the program writes
    bool same_picture = false;   // the floor writes the picture the program draws
};

void whole_run(benchmark::State& state, const Case& c)
{
    const std::filesystem::path cwd = folder(c.name, c.input, c.make);
    std::vector<std::string> run{c.program, c.input};
    if (c.replaces) {
        run.insert(run.begin() + 1, "--force");
    }
    std::vector<std::string> floor{c.floor};
    floor.insert(floor.end(), c.steps.begin(), c.steps.end());
    const test::RunResult program_run = test::run(run[0], {run.begin() + 1, run.end()}, cwd);
    if (c.tells_finished ? program_run.output != test::message(texts::finished) : program_run.status != 0) {
        state.SkipWithError("the program does not finish normally on its input");
        return;
    }
    const auto files = [&cwd] {
        return std::array{test::read_file(cwd / host_files::system_icons),
                          test::read_file(cwd / host_files::boot_icons)};
    };
    const auto programs_files = c.same_files ? files() : std::array<test::Bytes, 2>{};
    const test::Bytes programs_picture = c.same_picture ? test::read_file(cwd / c.input) : test::Bytes{};
    if (test::run(floor[0], {floor.begin() + 1, floor.end()}, cwd).status != 0) {
        state.SkipWithError("the floor does not finish on the input");
        return;
    }
    if (c.same_files && files() != programs_files) {
        state.SkipWithError("the floor's icon files are not the program's");
        return;
    }
    if (c.same_picture && test::read_file(cwd / c.input) != programs_picture) {
        state.SkipWithError("the floor's picture is not the program's");
        return;
    }
    state.counters["peak_kB"] = peak_kb(run, cwd);
    state.counters["floor_peak_kB"] = peak_kb(floor, cwd);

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

const std::vector<std::string> icon_writes{"write", host_files::system_icons, size(icon::system_icon_size),
                                           "write", host_files::boot_icons,   size(icon::boot_icon_size)};

Case sheet_case(const std::string& name, Maker make)
{
    std::vector<std::string> steps{"icon", "sheet.bmp"};
    steps.insert(steps.end(), icon_writes.begin(), icon_writes.end());
    return {name, BMP2ICN, "sheet.bmp", make, steps};
}

Case logo_case(const std::string& name, Maker make)
{
    return {name, BMP2LGO, "logo.bmp", make, {"logo", "logo.bmp", "write", host_files::logo, size(logo::logo_size)}};
}

// A PNG by netpbm's pnmtopng or pamtopng (zlib's default level, libpng's choice of
// row filters) of the netpbm picture `make` gives, made once.
test::Bytes png_of(const test::Bytes& netpbm)
{
    const test::TempDir dir;
    test::write_file(dir / "picture.pam", netpbm);
    const test::RunResult r =
        test::run("/bin/sh", {"-c", R"("$1" picture.pam > picture.png)", "sh", NETPBM_PAMTOPNG}, dir.path());
    return r.status == 0 ? test::read_file(dir / "picture.png") : test::Bytes{};
}

// A PAM of `width` x `height` RGBA pixels of the colour `colour` gives, as GIMP or
// Paint saves a drawing on a transparent or white ground.
test::Bytes rgba_pam(int width, int height, const std::function<std::uint32_t(int, int)>& colour)
{
    const std::string head = "P7\nWIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
                             "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    test::Bytes bytes(head.begin(), head.end());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y);
            bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c >> 24), static_cast<std::uint8_t>(c >> 16),
                                       static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)});
        }
    }
    return bytes;
}

// The example sheet tiled to 2048 x 4096: its ink black and opaque, its paper transparent.
test::Bytes png_sheet()
{
    return png_of(rgba_pam(2048, 4096, [](int x, int y) { return example_sheet(x, y) == 0 ? 0x000000FFU : 0U; }));
}

// A logo of the 16 colours, opaque.
test::Bytes png_logo()
{
    const std::vector<test::Colour> colours = test::sixteen_colours();
    return png_of(rgba_pam(264, 115, [&colours](int x, int y) {
        const test::Colour c = colours.at(pattern(x, y) * 3);
        return std::uint32_t{c.red} << 24 | std::uint32_t{c.green} << 16 | std::uint32_t{c.blue} << 8 | 0xFFU;
    }));
}

// The example sheet tiled to 2048 x 4096 as netpbm's pnmtopng stores it with
// `options`: ink `ink`, paper `paper` (0xRRGGBB), `maxval` 255 or 65535, grey or RGB.
test::Bytes example_png(const std::string& options, std::uint32_t ink, std::uint32_t paper, unsigned maxval, bool grey)
{
    const std::string head = std::string(grey ? "P5" : "P6") + " 2048 4096 " + std::to_string(maxval) + "\n";
    test::Bytes bytes(head.begin(), head.end());
    for (int y = 0; y < 4096; ++y) {
        for (int x = 0; x < 2048; ++x) {
            const std::uint32_t c = example_sheet(x, y) == 0 ? ink : paper;
            for (int k = grey ? 0 : 16; k >= 0; k -= 8) {
                const unsigned v = (c >> k & 0xFF) * (maxval / 255);
                if (maxval > 255) {
                    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
                }
                bytes.push_back(static_cast<std::uint8_t>(v));
            }
        }
    }
    const test::TempDir dir;
    test::write_file(dir / "picture.pnm", bytes);
    const test::RunResult r = test::run(
        "/bin/sh", {"-c", R"("$1" $2 picture.pnm > picture.png)", "sh", NETPBM_PNMTOPNG, options}, dir.path());
    return r.status == 0 ? test::read_file(dir / "picture.png") : test::Bytes{};
}

// A whole run of bmp2icn on a PNG sheet against png_floor.c, a row-by-row C reader
// over zlib doing the same work and the same writes, whose files must be the program's.
Case png_floor_case(const std::string& name, Maker make)
{
    return {name, BMP2ICN, "sheet.png", make, {"sheet.png"}, false, PNG_FLOOR, true, true};
}

// The PNG decoding alone, or a whole run of `program` on the PNG, against pngtopnm.
Case png_decoding(const std::string& name, const std::string& input, Maker make)
{
    return {name, PNG_DECODE, input, make, {input}, false, NETPBM_PNGTOPNM, false};
}

Case png_run(const std::string& name, const std::string& program, const std::string& input, Maker make)
{
    return {name, program, input, make, {input}, false, NETPBM_PNGTOPNM};
}

const Case cases[] = {
    sheet_case("bmp2icn_plain8", [] { return pattern_sheet(8); }),
    sheet_case("bmp2icn_plain4", [] { return pattern_sheet(4); }),
    sheet_case("bmp2icn_plain1", [] { return pattern_sheet(1); }),
    sheet_case("bmp2icn_rle8_noise_2048x600",
               [] {
                   return run_length(
                       600, 8, [](int x, int y) { return scrambled_value(x, y) % 256; }, one_pixel_a_code);
               }),
    sheet_case("bmp2icn_rle8_noise_2048x4096",
               [] {
                   return run_length(
                       4096, 8, [](int x, int y) { return scrambled_value(x, y) % 256; }, one_pixel_a_code);
               }),
    sheet_case("bmp2icn_rle4_noise",
               [] {
                   return run_length(
                       4096, 4, [](int x, int y) { return scrambled_value(x, y) % 16; },
                       [](const std::vector<unsigned>& row) { return test::rle_row(row, 4); });
               }),
    sheet_case("bmp2icn_rle8_example_tiled",
               [] {
                   return run_length(4096, 8, example_sheet,
                                     [](const std::vector<unsigned>& row) { return test::rle_row(row, 8); });
               }),
    sheet_case("bmp2icn_rle4_example_tiled",
               [] {
                   return run_length(4096, 4, example_sheet,
                                     [](const std::vector<unsigned>& row) { return test::rle_row(row, 4); });
               }),
    sheet_case("bmp2icn_rgb16", [] { return pattern_sheet(16); }),
    sheet_case("bmp2icn_rgb24", [] { return pattern_sheet(24); }),
    sheet_case("bmp2icn_rgb32", [] { return pattern_sheet(32); }),
    sheet_case("bmp2icn_rgb32_transparent",
               [] {
                   // The fourth byte alpha: opaque, transparent and half by the pattern.
                   test::Bytes bytes = pattern_sheet(32);
                   const std::size_t off_bits = test::le(bytes, 10, 4);
                   for (std::size_t at = off_bits + 3, i = 0; at < bytes.size(); at += 4, ++i) {
                       bytes[at] = std::array<std::uint8_t, 3>{255, 0, 128}[i % 7 % 3];
                   }
                   return bytes;
               }),
    logo_case("bmp2lgo_plain4", [] { return logo_of_bits(4); }),
    logo_case("bmp2lgo_rgb24", [] { return logo_of_bits(24); }),
    {"icn2bmp",
     ICN2BMP,
     "drawn.bmp",
     nullptr,
     {"file", host_files::system_icons, size(icon::system_icon_size), "file", host_files::boot_icons,
      size(icon::boot_icon_size), "write", "drawn.bmp", size(icn2bmp::sheet_bmp_size)},
     true},
    {"lgo2bmp",
     LGO2BMP,
     "drawn.bmp",
     nullptr,
     {"file", host_files::logo, size(logo::logo_size), "write", "drawn.bmp", size(lgo2bmp::picture_bmp_size)},
     true},
    // The PNG decoding alone, and the whole runs, against netpbm's pngtopnm (libpng) on the same file.
    png_decoding("png_decode_sheet_rgba_2048x4096", "sheet.png", png_sheet),
    png_decoding("png_decode_logo_rgba_264x115", "logo.png", png_logo),
    png_run("bmp2icn_png_sheet_rgba_2048x4096", BMP2ICN, "sheet.png", png_sheet),
    png_run("bmp2lgo_png_logo_rgba_264x115", BMP2LGO, "logo.png", png_logo),
    // PNG sheets of every kind against the row-by-row floor.
    png_floor_case("bmp2icn_png_rgb_2048x4096", [] { return example_png("-force", 0, 0xFFFFFF, 255, false); }),
    png_floor_case("bmp2icn_png_rgba_2048x4096", png_sheet),
    png_floor_case("bmp2icn_png_grey_2048x4096", [] { return example_png("-force", 0, 0xFFFFFF, 255, true); }),
    png_floor_case("bmp2icn_png_palette_2048x4096", [] { return example_png("", 0x000080, 0xFFFFC8, 255, false); }),
    png_floor_case("bmp2icn_png_rgb16_2048x4096", [] { return example_png("-force", 0, 0xFFFFFF, 65535, false); }),
    png_floor_case("bmp2icn_png_rgb_interlaced_2048x4096",
                   [] { return example_png("-force -interlace", 0, 0xFFFFFF, 255, false); }),
    // Drawn back as PNG, against the floor's writes of as many bytes with the same flushes.
    {"icn2bmp_png",
     ICN2BMP,
     "drawn.png",
     nullptr,
     {"file", host_files::system_icons, size(icon::system_icon_size), "file", host_files::boot_icons,
      size(icon::boot_icon_size), "write", "drawn.png", size(icn2bmp::sheet_png_size)},
     true},
    {"lgo2bmp_png",
     LGO2BMP,
     "drawn.png",
     nullptr,
     {"file", host_files::logo, size(logo::logo_size), "write", "drawn.png", size(lgo2bmp::picture_png_size)},
     true},
    // The same, against draw_floor.c writing the same PNG, checksums and all.
    {"icn2bmp_png_same_bytes",
     ICN2BMP,
     "drawn.png",
     nullptr,
     {"icon", "drawn.png"},
     true,
     DRAW_FLOOR,
     true,
     false,
     true},
    {"lgo2bmp_png_same_bytes",
     LGO2BMP,
     "drawn.png",
     nullptr,
     {"logo", "drawn.png"},
     true,
     DRAW_FLOOR,
     true,
     false,
     true},
};

// Every case in turn, round after round, so that a change in the machine's load falls
// on all of them alike.
const bool registered = [] {
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark(c.name.c_str(), whole_run, c)->UseManualTime()->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
