/*
 * Builds BMP files in memory, turns expected texts into the bytes a run prints, and wraps files,
 * temporary folders and runs for the tests. make_bmp carries most of it: it lays headers, masks,
 * colour table and gap into a zeroed buffer, appends the rows, by rle_row where is_rle says so,
 * and fills in the sizes last. file_header and make_bmp_with_field alter its finished result.
 * Fields are read and stored by le, put_le16 and put_le32, which throw std::out_of_range past the
 * end. A run is start followed by finish, and the overloads differ just in what they give start.
 */
#include "tests/support.hpp"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace test {

namespace fs = std::filesystem;

std::string printed(std::u8string_view utf8)
{
    // The line feed is added even to a text that already ends in one, so such a text comes out
    // with two.
    return sjis(utf8) + "\n";
}

std::string message(std::u8string_view utf8)
{
    std::string out;
    for (const char c : printed(utf8)) {
        // No Shift-JIS byte of a two-byte character is a line feed.
        out += c == '\n' ? std::string(line_end) : std::string(1, c);
    }
    return out;
}

std::string as_printed(std::string_view output)
{
    std::string out;
    for (std::size_t at = 0; at < output.size();) {
        // Near the end substr gives fewer characters, so the comparison fails instead of reading
        // past the output. With CR LF as line_end a lone CR is kept as it is. line_end must not be
        // empty, or `at` would stop advancing.
        if (output.substr(at, line_end.size()) == line_end) {
            out += '\n';
            at += line_end.size();
        } else {
            out += output[at++];
        }
    }
    return out;
}

Bytes random_bytes(std::size_t size, unsigned seed)
{
    // The standard fixes the numbers mt19937 gives for a seed, so a seed means the same bytes on
    // each platform; the cast keeps the low 8 bits of each number.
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
    // Goes from the highest byte down, so the bytes 36 04 00 00 give 0x436, which is 1078. More
    // than 4 bytes would not fit the result.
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
        // At 4 bits an odd n is compared with the second pixel, so 5 9 5 9 2 gives 4, and two
        // remaining pixels count as a run of 2 whatever they are. pixels[at + 1] is read only once
        // the loop has checked that a pixel follows `at`.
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
        // A run of 1 may sit on the row's last pixel, where there is no second one to read; its
        // low half is then 0. At 4 bits the indices must be below 16, or they would spill into the
        // other half.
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
        // The count has to fit one byte, hence 255. The run at x was just found shorter than 3, so
        // `end` moves at least once and the outer loop gets on.
        while (end < pixels.size() && end - x < 255 && run_length(pixels, end, bit_count) < 3) {
            ++end;
        }
        const std::size_t count = end - x;
        if (count < 3) {  // too short for a literal (0,1 and 0,2 mean other things): runs of 1
            for (; x < end; ++x) {
                // At 8 bits a remaining 7 7 becomes 01 07 01 07.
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
        // Literals are padded to an even number of bytes, which the count does not include: at 4
        // bits 1 2 3 4 5 becomes 00 05 12 34 50 00.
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
    // A palette given but empty stays empty; the ramp is made just when none is given. It runs
    // from 0 to 255 at any depth: in steps of 17 at 4 bits, of 1 at 8 bits.
    if (!recipe.palette && recipe.bit_count <= 8) {
        const unsigned entries = 1U << recipe.bit_count;
        for (unsigned i = 0; i < entries; ++i) {
            const auto level = static_cast<std::uint8_t>(i * 255 / (entries - 1));
            palette.push_back({level, level, level, 0});
        }
    }
    // A negative width gives rows without pixels, while the header still gets the recipe's own
    // value.
    const long width = recipe.width > 0 ? recipe.width : 0;
    const long rows = recipe.height < 0 ? -static_cast<long>(recipe.height) : recipe.height;
    const std::size_t row_bytes = stride(width, recipe.bit_count);
    // A smaller info_size is stored as given, but 40 bytes are laid out all the same, so the
    // fields below have room.
    const std::size_t info = recipe.info_size < 40 ? 40 : recipe.info_size;
    const std::size_t table = 14 + info + (info > 40 ? 0 : 4 * recipe.masks.size());
    // With the default recipe the colour table starts at 14 + 40 = 54, and its 256 entries put the
    // pixels at 54 + 1024 = 1078.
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
    put_le32(out, 38, recipe.pixels_per_metre);
    put_le32(out, 42, recipe.pixels_per_metre);
    put_le32(out, 46, static_cast<std::uint32_t>(palette.size()));
    for (std::size_t i = 0; i < recipe.masks.size(); ++i) {
        put_le32(out, 54 + 4 * i, recipe.masks[i]);
    }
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

    // Stored bottom row first, file row r being picture row rows - 1 - r; with a
    // negative height top row first.
    const bool rle = is_rle(recipe);
    for (long r = 0; r < rows; ++r) {
        const int y = static_cast<int>(recipe.height < 0 ? r : rows - 1 - r);
        if (rle) {
            std::vector<unsigned> pixels;
            for (int x = 0; x < width; ++x) {
                pixels.push_back(recipe.pixel(x, y));
            }
            if (recipe.rle_padding) {
                // The padding counted in pixels: a row 5 wide at 4 bits takes 4 bytes, so it is
                // encoded as 8 pixels.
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
            case 1:
            case 2:
            case 4:
            case 8: {
                // Leftmost pixel in the byte's high bits.
                const unsigned per_byte = 8U / recipe.bit_count;
                // At 4 bits column 0 is shifted by 4 and column 1 by 0; at 1 bit column 0 is
                // shifted by 7. The mask below keeps an index too large for the depth out of its
                // neighbours, and the |= relies on the row starting as zeros.
                const unsigned shift = 8U - recipe.bit_count * (1U + static_cast<unsigned>(ux % per_byte));
                row[ux / per_byte] |= static_cast<std::uint8_t>((v & ((1U << recipe.bit_count) - 1)) << shift);
                break;
            }
            case 16:
            case 24:
            case 32:
                for (std::size_t i = 0; i < recipe.bit_count / 8U; ++i) {
                    // Lowest byte first: at 24 bits 0x112233 is stored as 33 22 11.
                    row[ux * (recipe.bit_count / 8U) + i] = static_cast<std::uint8_t>(v >> (8 * i));
                }
                break;
            default: break;  // other depths: the rows' contents do not matter to the tests
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    if (rle) {
        out.insert(out.end(), {0, 1});  // end of bitmap
    }
    // Both sizes wait until here because the length of encoded rows is known only after encoding.
    // The one at 34 counts everything from off_bits on, end codes included.
    put_le32(out, 2, static_cast<std::uint32_t>(out.size()));
    put_le32(out, 34, static_cast<std::uint32_t>(out.size() - off_bits));
    return out;
}

Bytes file_header(std::uint32_t off_bits)
{
    BmpRecipe empty;
    empty.width = 0;
    empty.height = 0;
    // Without rows the picture is just headers and the grey ramp, and the cut drops all but the
    // file header. Its size field at 2 still holds that empty picture's 1078 bytes, whatever
    // off_bits is.
    Bytes header = cut(make_bmp(empty), 14);
    put_le32(header, 10, off_bits);
    return header;
}

Bytes cut(Bytes bytes, std::size_t size)
{
    // A size beyond the end lengthens the file with zeros instead.
    bytes.resize(size);
    return bytes;
}

Bytes with_codes(const Bytes& bmp, const Bytes& codes)
{
    // Offset 10 is bfOffBits, so the colour table and any gap are kept. The size fields at 2 and
    // 34 go on describing the replaced codes.
    Bytes bytes = cut(bmp, le(bmp, 10, 4));
    bytes.insert(bytes.end(), codes.begin(), codes.end());
    return bytes;
}

BmpRecipe changed(BmpRecipe recipe, const std::function<void(BmpRecipe&)>& change)
{
    change(recipe);
    return recipe;
}

std::size_t stride(long width, int bit_count)
{
    // Rounds the bits up to whole 32-bit units: 5 pixels at 8 bits give (40 + 31) / 32 * 4 = 8
    // bytes. The width must not be negative; make_bmp passes 0 for one that is.
    return static_cast<std::size_t>((width * bit_count + 31) / 32 * 4);
}

Bytes make_bmp_changed(BmpRecipe recipe, const std::function<void(BmpRecipe&)>& change)
{
    return make_bmp(changed(std::move(recipe), change));
}

Bytes make_bmp_with_field(const BmpRecipe& recipe, std::size_t offset, std::uint32_t value)
{
    Bytes bytes = make_bmp(recipe);
    // Overwritten after the build, so even the sizes make_bmp fills in last can be made wrong.
    put_le32(bytes, offset, value);
    return bytes;
}

TempDir::TempDir()
{
    // A name nobody else has: a directory is created only if it did not exist.
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / ("converter-test-" + std::to_string(entropy()));
        // False means the directory was already there, and another number is tried; other failures
        // throw. path_ is set only for a directory created here, so the destructor never removes
        // someone else's.
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("no fresh temporary directory");
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The error_code overload is used because an exception leaving a destructor would end the test
    // program; what cannot be removed stays behind.
    std::filesystem::remove_all(path_, ignored);
}

Bytes read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path.string());
    }
    // The stream-buffer iterators take every byte, where formatted reading would skip white space.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // An empty vector's data may be null, which is not to be written from even for no bytes.
    if (!bytes.empty()) {
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Closing flushes what is still buffered, so a write that fails only then is noticed by the
    // check below.
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// The runs that wait for their program, over the start and finish of each platform.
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
    // The empty braces stand for default limits, so no file-size limit is set; they are needed to
    // reach the screen parameter.
    return finish(start(program, args, cwd, {}, screen));
}

}  // namespace test
