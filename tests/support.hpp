// Helpers shared by the tests: BMP files built in memory, in-memory input files,
// Shift-JIS texts converted independently of the programs' tables, and runs of
// the built programs in a temporary directory, their output on a pipe or a terminal.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test {

using Bytes = std::vector<std::uint8_t>;

// The text converted from UTF-8 to Shift-JIS independently of the programs' tables:
// by the C library's iconv, or on Windows by the system's code page 932.
std::string sjis(std::u8string_view utf8);

// How each line feed a program writes reaches its redirected standard output: as it
// is, or on Windows, where the C runtime writes text, as CR LF.
extern const std::string_view line_end;

// What a printed fix names ImageMagick's converter by: "convert", or on Windows,
// where that name is the system's disk converter, "magick".
extern const std::string_view imagemagick;

// A message as a program hands it to stdio: its Shift-JIS text and the line feed
// the programs add.  What a test capturing standard output in its own process reads.
std::string printed(std::u8string_view utf8);

// The bytes a message appears as on the redirected standard output of a run: the
// printed text with each line ended by line_end.
std::string message(std::u8string_view utf8);

// A run's redirected output with each line_end back as a line feed, as the program
// printed it.
std::string as_printed(std::string_view output);

// Where the help sends its reader for more, around the program's name: its manual
// page by man on POSIX, its page as text in the Windows zip.
extern const std::string_view manual_before, manual_after;

// Shift-JIS bytes converted to UTF-8 the same way, the other way.
std::u8string utf8_of_sjis(std::string_view sjis);

// A picture's colour index at column x and row y, y counted from the top.
using Pixel = std::function<unsigned(int x, int y)>;

struct Colour {
    std::uint8_t blue, green, red, reserved;
};

// What a BMP file to build looks like: its header fields, and the pixels.  The pixel
// function gets the column x and the picture row y counted from the top, and returns
// the colour index, or at 16, 24 and 32 bits the pixel's stored value.  A negative
// height stores the rows top row first, else they are stored bottom row first.  With
// compression 1 on 8 bits or 2 on 4 bits the rows are run-length encoded (by
// rle_row); with any other value they are plain rows, whatever the field says.
struct BmpRecipe {
    std::int32_t width = 512;
    std::int32_t height = 544;
    std::uint16_t bit_count = 8;
    std::uint32_t compression = 0;
    bool rle_padding = false;                    // encode each row's padding pixels too (index 0), as some writers do
    std::uint32_t info_size = 40;                // biSize; the bytes past the 40 known ones are zero
    std::optional<std::vector<Colour>> palette;  // none: a grey ramp of 2^bit_count entries, up to 8 bits
    std::uint32_t gap = 0;                       // bytes between the colour table and the pixels
    // Bit-field masks (red, green, blue [, alpha]) from file offset 54: inside an
    // information header of more than 40 bytes, else after it, before the colour table.
    std::vector<std::uint32_t> masks;
    std::uint32_t pixels_per_metre = 0;  // biXPelsPerMeter and biYPelsPerMeter
    Pixel pixel = [](int, int) { return 0U; };
};

Bytes make_bmp(const BmpRecipe& recipe);

// The 14-byte file header of `make_bmp` alone, its bfOffBits set to `off_bits`.
Bytes file_header(std::uint32_t off_bits);

// One row of indices run-length encoded at 8 or 4 bits, without its end of line:
// runs where pixels repeat (at 4 bits, where two alternate), literals elsewhere.
Bytes rle_row(const std::vector<unsigned>& pixels, int bit_count);

// Whether the recipe's rows are run-length encoded.
bool is_rle(const BmpRecipe& recipe);

// The recipe after `change`.
BmpRecipe changed(BmpRecipe recipe, const std::function<void(BmpRecipe&)>& change);

// Bytes of one stored row of a BMP: whole pixels, padded to a multiple of 4 bytes.
std::size_t stride(long width, int bit_count);

// `size` bytes drawn from a fixed random sequence numbered `seed`.
Bytes random_bytes(std::size_t size, unsigned seed);

// Reads a little-endian field of `bytes` bytes at offset `at`.
std::uint32_t le(const Bytes& file, std::size_t at, int bytes);

// Stores a little-endian field into a built file, to break it on purpose.
void put_le32(Bytes& bytes, std::size_t offset, std::uint32_t value);
void put_le16(Bytes& bytes, std::size_t offset, std::uint16_t value);

// The file cut to its first `size` bytes.
Bytes cut(Bytes bytes, std::size_t size);

// A run-length picture's headers, up to its bfOffBits, followed by the given codes
// in place of its own.
Bytes with_codes(const Bytes& bmp, const Bytes& codes);

// The file of `recipe` after `change`, or with one 32-bit field overwritten.
Bytes make_bmp_changed(BmpRecipe recipe, const std::function<void(BmpRecipe&)>& change);
Bytes make_bmp_with_field(const BmpRecipe& recipe, std::size_t offset, std::uint32_t value);

// A file a reader must refuse, and the one message it must print (UTF-8).
struct Refusal {
    std::string name;
    std::function<Bytes()> file;
    std::u8string message;
};

// An in-memory file opened for reading, closed when it goes out of scope.
class MemoryFile {
public:
    explicit MemoryFile(Bytes bytes);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    std::FILE* get() const { return file_; }

private:
    Bytes bytes_;
    std::FILE* file_;
};

// The read end of a pipe that holds `bytes` and then ends: an input whose length
// cannot be known beforehand.  The bytes must fit into the pipe's buffer (64 KiB).
class PipeFile {
public:
    explicit PipeFile(const Bytes& bytes);
    ~PipeFile();
    PipeFile(const PipeFile&) = delete;
    PipeFile& operator=(const PipeFile&) = delete;
    std::FILE* get() const { return file_; }

private:
    std::FILE* file_;
};

// A device that takes no write, as a full disk (/dev/full); null where the system has none.
extern const char* const full_disk_device;

// Whether the tests can make symbolic links (on Windows that takes a privilege a user
// seldom has) and files have POSIX permission bits and a umask.
extern const bool has_symlinks;
extern const bool has_permission_bits;

// Whether a path can be longer than the system takes and still fit on a command line:
// POSIX takes 4096 bytes (PATH_MAX), Windows 32767 UTF-16 units, the most a whole
// command line holds.
extern const bool paths_can_pass_the_limit;

// Whether the tests' own file library lists folders whose paths pass 260 characters,
// Windows' old limit, which MinGW's std::filesystem keeps.
extern const bool lists_long_paths;

// A small file system, 1 MiB, mounted on the new folder `at` while it lives, where the
// tests may mount one: a tmpfs, which needs root.
class SmallDisk {
public:
    explicit SmallDisk(std::filesystem::path at);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why_not() const { return why_not_; }
    const std::filesystem::path& path() const { return path_; }

    // Takes every block left with one file.
    void fill() const;

private:
    std::filesystem::path path_;
    bool mounted_ = false;
    std::string why_not_;
};

// The process's file-creation mask set to `mask` while it lives, where there is one.
class Umask {
public:
    explicit Umask(unsigned mask);
    ~Umask();
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    unsigned old_;
};

// A fresh directory, removed with all it holds when it goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

Bytes read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const Bytes& bytes);

struct RunResult {
    int status;          // exit status; -1 when a POSIX program did not exit normally
    std::string output;  // everything written to standard output
    std::string errors;  // everything written to standard error, as it was written
};

// Where a run's standard output goes, and the locale it runs in.
struct Screen {
    bool terminal = false;  // a pseudo-terminal, else a pipe
    // Settings such as "LC_ALL=C.UTF-8", in place of the LANG, LC_ALL and LC_CTYPE
    // the tests inherited.
    std::vector<std::string> locale;
};

// Whether runs can be shown on a terminal with a locale of their own: POSIX's
// pseudo-terminals.  (A Windows console is no such terminal.)
extern const bool has_terminals;

// What a run may be held to beyond its arguments.
struct RunLimits {
    std::optional<std::uint64_t> file_size;  // the program's file-size limit in bytes (RLIMIT_FSIZE)
};

// Whether a run can be held to a file-size limit: POSIX's RLIMIT_FSIZE; Windows has none.
extern const bool has_file_size_limits;

// A program started and not yet waited for: the platform's numbers for the process
// and for the read end of its standard output (a pid and a file descriptor on POSIX,
// handles on Windows).
struct Started {
    std::intptr_t process;
    std::intptr_t output;
    std::intptr_t errors;  // a file of the tests' own that takes standard error
};

// Starts `program` with `args` in directory `cwd`, standard input from the null device,
// standard output on `screen` and standard error into a file of the tests' own.  A terminal is set to pass every byte
// through unchanged (no carriage return added before a line feed), so the output is exactly what the program wrote.
Started start(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& cwd,
              const RunLimits& limits = {}, const Screen& screen = {});

// Waits for a started program to end and collects what it printed; first, when
// `kill_after` is given, kills it after that long unless it ended already, as SIGKILL
// or TerminateProcess does: at once, with no chance to tidy up.
RunResult finish(const Started& started, std::optional<std::chrono::microseconds> kill_after = std::nullopt);

// Runs `program` with `args` in directory `cwd`, standard input from the null device,
// its output to a pipe; or held to `limits`; or with its output on `screen`.
RunResult run(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& cwd);
RunResult run(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& cwd,
              const RunLimits& limits);
RunResult run(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& cwd,
              const Screen& screen);

}  // namespace test
