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

// The text converted from UTF-8 to Shift-JIS by the C library's iconv, followed
// by the line feed the programs add: the bytes a message appears as on stdout.
std::string sjis(std::u8string_view utf8);
std::string message(std::u8string_view utf8);

// Shift-JIS bytes converted to UTF-8 by iconv, the other way.
std::u8string utf8_of_sjis(std::string_view sjis);

// A picture's colour index at column x and row y, y counted from the top.
using Pixel = std::function<unsigned(int x, int y)>;

struct Colour {
    std::uint8_t blue, green, red, reserved;
};

// What a BMP file to build looks like.  The pixel function gets the column x and
// the picture row y counted from the top, and returns the colour index.  With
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
    Pixel pixel = [](int, int) { return 0U; };
};

Bytes make_bmp(const BmpRecipe& recipe);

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

// A fresh directory, removed with all it holds when it goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

Bytes read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const Bytes& bytes);

struct RunResult {
    int status;          // exit status, or -1 when the program did not exit normally
    std::string output;  // everything written to standard output
};

// Where a run's standard output goes, and the locale it runs in.
struct Screen {
    bool terminal = false;  // a pseudo-terminal, else a pipe
    // Settings such as "LC_ALL=C.UTF-8", in place of the LANG, LC_ALL and LC_CTYPE
    // the tests inherited.
    std::vector<std::string> locale;
};

// What a run may be held to beyond its arguments.
struct RunLimits {
    std::optional<std::uint64_t> file_size;  // the program's file-size limit in bytes (RLIMIT_FSIZE)
};

// A program started and not yet waited for.
struct Started {
    int pid;
    int output;  // the read end of its standard output
};

// Starts `program` with `args` in directory `cwd`, standard input from /dev/null and
// standard output on `screen`.  A terminal is set to pass every byte through unchanged
// (no carriage return added before a line feed), so the output is exactly what the
// program wrote.
Started start(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& cwd,
              const RunLimits& limits = {}, const Screen& screen = {});

// Waits for a started program to end and collects what it printed; first, when
// `kill_after` is given, kills it with SIGKILL after that long unless it ended already.
RunResult finish(const Started& started, std::optional<std::chrono::microseconds> kill_after = std::nullopt);

// Runs `program` with `args` in directory `cwd`, standard input from /dev/null, its
// output to a pipe; or held to `limits`; or with its output on `screen`.
RunResult run(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& cwd);
RunResult run(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& cwd,
              const RunLimits& limits);
RunResult run(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& cwd,
              const Screen& screen);

}  // namespace test
