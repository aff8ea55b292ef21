#include "support.hpp"

#include <fcntl.h>
#include <iconv.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <thread>

namespace test {

namespace {

// The bytes `in` of character set `from` in character set `to`, by iconv.
std::string converted(std::string in, const char* from, const char* to)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    std::string out(in.size() * 3 + 8, '\0');  // a one-byte katakana is three bytes in UTF-8
    char* src = in.data();
    std::size_t src_left = in.size();
    char* dst = out.data();
    std::size_t dst_left = out.size();
    const std::size_t done = iconv(cd, &src, &src_left, &dst, &dst_left);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || src_left != 0) {
        throw std::runtime_error(std::string("text not convertible from ") + from + " to " + to);
    }
    out.resize(out.size() - dst_left);
    return out;
}

}  // namespace

std::string sjis(std::u8string_view utf8)
{
    return converted(std::string(utf8.begin(), utf8.end()), "UTF-8", "SHIFT_JIS");
}

std::u8string utf8_of_sjis(std::string_view sjis)
{
    const std::string utf8 = converted(std::string(sjis), "SHIFT_JIS", "UTF-8");
    return {utf8.begin(), utf8.end()};
}

std::string message(std::u8string_view utf8)
{
    return sjis(utf8) + "\n";
}

Bytes random_bytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

std::uint32_t le(const Bytes& file, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = v << 8 | file.at(at + static_cast<std::size_t>(i));
    }
    return v;
}

void put_le16(Bytes& bytes, std::size_t offset, std::uint16_t value)
{
    bytes.at(offset) = static_cast<std::uint8_t>(value);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

void put_le32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    put_le16(bytes, offset, static_cast<std::uint16_t>(value));
    put_le16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

namespace {

// How many pixels from `at` on a run can cover: at 8 bits, equal ones; at 4 bits,
// ones that alternate between the first two.  At most 255.
std::size_t run_length(const std::vector<unsigned>& pixels, std::size_t at, int bit_count)
{
    std::size_t n = 1;
    while (at + n < pixels.size() && n < 255) {
        const unsigned want = bit_count == 8 || n % 2 == 0 ? pixels[at] : pixels[at + 1];
        if (pixels[at + n] != want) {
            break;
        }
        ++n;
    }
    return n;
}

}  // namespace

Bytes rle_row(const std::vector<unsigned>& pixels, int bit_count)
{
    Bytes out;
    const auto run_byte = [&](std::size_t at, std::size_t n) {
        if (bit_count == 8) {
            return static_cast<std::uint8_t>(pixels[at]);
        }
        const unsigned second = n > 1 ? pixels[at + 1] : 0;
        return static_cast<std::uint8_t>(pixels[at] << 4 | second);
    };
    std::size_t x = 0;
    while (x < pixels.size()) {
        const std::size_t run = run_length(pixels, x, bit_count);
        if (run >= 3) {
            out.insert(out.end(), {static_cast<std::uint8_t>(run), run_byte(x, run)});
            x += run;
            continue;
        }
        // A literal up to where a run of 3 starts.
        std::size_t end = x;
        while (end < pixels.size() && end - x < 255 && run_length(pixels, end, bit_count) < 3) {
            ++end;
        }
        const std::size_t count = end - x;
        if (count < 3) {  // too short for a literal (0,1 and 0,2 mean other things): runs of 1
            for (; x < end; ++x) {
                out.insert(out.end(), {1, run_byte(x, 1)});
            }
            continue;
        }
        out.insert(out.end(), {0, static_cast<std::uint8_t>(count)});
        const std::size_t start = out.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (bit_count == 8) {
                out.push_back(static_cast<std::uint8_t>(pixels[x + i]));
            } else if (i % 2 == 0) {
                out.push_back(static_cast<std::uint8_t>(pixels[x + i] << 4));
            } else {
                out.back() = static_cast<std::uint8_t>(out.back() | pixels[x + i]);
            }
        }
        if ((out.size() - start) % 2 != 0) {
            out.push_back(0);
        }
        x = end;
    }
    return out;
}

bool is_rle(const BmpRecipe& recipe)
{
    return (recipe.compression == 1 && recipe.bit_count == 8) || (recipe.compression == 2 && recipe.bit_count == 4);
}

Bytes make_bmp(const BmpRecipe& recipe)
{
    std::vector<Colour> palette = recipe.palette.value_or(std::vector<Colour>{});
    if (!recipe.palette && recipe.bit_count <= 8) {
        const unsigned entries = 1U << recipe.bit_count;
        for (unsigned i = 0; i < entries; ++i) {
            const auto level = static_cast<std::uint8_t>(i * 255 / (entries - 1));
            palette.push_back({level, level, level, 0});
        }
    }
    const long width = recipe.width > 0 ? recipe.width : 0;
    const long rows = recipe.height < 0 ? -static_cast<long>(recipe.height) : recipe.height;
    const std::size_t row_bytes = stride(width, recipe.bit_count);
    const std::size_t info = recipe.info_size < 40 ? 40 : recipe.info_size;
    const std::size_t table = 14 + info;
    const auto off_bits = static_cast<std::uint32_t>(table + 4 * palette.size() + recipe.gap);

    Bytes out(off_bits, 0);
    out[0] = 'B';
    out[1] = 'M';
    put_le32(out, 10, off_bits);
    put_le32(out, 14, recipe.info_size);
    put_le32(out, 18, static_cast<std::uint32_t>(recipe.width));
    put_le32(out, 22, static_cast<std::uint32_t>(recipe.height));
    put_le16(out, 26, 1);
    put_le16(out, 28, recipe.bit_count);
    put_le32(out, 30, recipe.compression);
    put_le32(out, 46, static_cast<std::uint32_t>(palette.size()));
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const Colour& c = palette[i];
        const std::size_t at = table + 4 * i;
        out[at] = c.blue;
        out[at + 1] = c.green;
        out[at + 2] = c.red;
        out[at + 3] = c.reserved;
    }
    for (std::size_t i = 0; i < recipe.gap; ++i) {
        out[table + 4 * palette.size() + i] = static_cast<std::uint8_t>(0xA5 ^ i);  // not zeros: must be skipped
    }

    // Stored bottom row first; file row r is picture row rows - 1 - r.
    const bool rle = is_rle(recipe);
    for (long r = 0; r < rows; ++r) {
        const int y = static_cast<int>(rows - 1 - r);
        if (rle) {
            std::vector<unsigned> pixels;
            for (int x = 0; x < width; ++x) {
                pixels.push_back(recipe.pixel(x, y));
            }
            if (recipe.rle_padding) {
                pixels.resize(row_bytes * 8 / recipe.bit_count, 0);
            }
            const Bytes codes = rle_row(pixels, recipe.bit_count);
            out.insert(out.end(), codes.begin(), codes.end());
            out.insert(out.end(), {0, 0});  // end of line
            continue;
        }
        Bytes row(row_bytes, 0);
        for (int x = 0; x < width; ++x) {
            const unsigned v = recipe.pixel(x, y);
            const auto ux = static_cast<std::size_t>(x);
            switch (recipe.bit_count) {
            case 8: row[ux] = static_cast<std::uint8_t>(v); break;
            case 4: row[ux / 2] |= static_cast<std::uint8_t>(ux % 2 == 0 ? (v & 15) << 4 : v & 15); break;
            case 1: row[ux / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - ux % 8)); break;
            default: break;  // other depths: the rows' contents do not matter to the tests
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    if (rle) {
        out.insert(out.end(), {0, 1});  // end of bitmap
    }
    put_le32(out, 2, static_cast<std::uint32_t>(out.size()));
    put_le32(out, 34, static_cast<std::uint32_t>(out.size() - off_bits));
    return out;
}

Bytes cut(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

BmpRecipe changed(BmpRecipe recipe, const std::function<void(BmpRecipe&)>& change)
{
    change(recipe);
    return recipe;
}

std::size_t stride(long width, int bit_count)
{
    return static_cast<std::size_t>((width * bit_count + 31) / 32 * 4);
}

Bytes make_bmp_changed(BmpRecipe recipe, const std::function<void(BmpRecipe&)>& change)
{
    return make_bmp(changed(std::move(recipe), change));
}

Bytes make_bmp_with_field(const BmpRecipe& recipe, std::size_t offset, std::uint32_t value)
{
    Bytes bytes = make_bmp(recipe);
    put_le32(bytes, offset, value);
    return bytes;
}

MemoryFile::MemoryFile(Bytes bytes) : bytes_(std::move(bytes))
{
    bytes_.reserve(1);  // fmemopen wants a buffer, even for an empty file
    file_ = fmemopen(bytes_.data(), bytes_.size(), "rb");
    if (file_ == nullptr) {
        throw std::runtime_error("fmemopen failed");
    }
}

MemoryFile::~MemoryFile()
{
    std::fclose(file_);
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "converter-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Bytes read_file(const std::filesystem::path& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        throw std::runtime_error("cannot open " + path.string());
    }
    Bytes bytes;
    std::array<std::uint8_t, 65536> chunk;
    std::size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), f)) > 0) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<long>(n));
    }
    std::fclose(f);
    return bytes;
}

void write_file(const std::filesystem::path& path, const Bytes& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // An empty vector's data may be null, which fwrite must not be given even for no bytes.
    if (f == nullptr || (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) ||
        std::fclose(f) != 0) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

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
        if (null_in < 0 || dup2(null_in, 0) < 0 || dup2(out[1], 1) < 0 || chdir(cwd.c_str()) != 0) {
            _exit(127);
        }
        if (limits.file_size) {
            const rlimit limit{*limits.file_size, *limits.file_size};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                _exit(127);
            }
        }
        close(out[0]);
        close(out[1]);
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
    return {pid, out[0]};
}

RunResult finish(const Started& started, std::optional<std::chrono::microseconds> kill_after)
{
    if (kill_after) {
        std::this_thread::sleep_for(*kill_after);
        kill(started.pid, SIGKILL);  // not waited for yet, so the pid is still this child's
    }
    RunResult result{-1, {}};
    char chunk[4096];
    ssize_t n;
    // A pipe ends in 0, a terminal whose other side is closed in an error (EIO).
    while ((n = read(started.output, chunk, sizeof chunk)) > 0) {
        result.output.append(chunk, static_cast<std::size_t>(n));
    }
    close(started.output);
    int status = 0;
    waitpid(started.pid, &status, 0);
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    return result;
}

RunResult run(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& cwd)
{
    return finish(start(program, args, cwd));
}

RunResult run(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& cwd,
              const RunLimits& limits)
{
    return finish(start(program, args, cwd, limits));
}

RunResult run(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& cwd,
              const Screen& screen)
{
    return finish(start(program, args, cwd, {}, screen));
}

}  // namespace test
