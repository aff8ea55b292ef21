#include "support.hpp"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace test {

namespace fs = std::filesystem;

std::string printed(std::u8string_view utf8)
{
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
    put_le32(out, 2, static_cast<std::uint32_t>(off_bits + row_bytes * static_cast<std::size_t>(rows)));
    put_le32(out, 10, off_bits);
    put_le32(out, 14, recipe.info_size);
    put_le32(out, 18, static_cast<std::uint32_t>(recipe.width));
    put_le32(out, 22, static_cast<std::uint32_t>(recipe.height));
    put_le16(out, 26, 1);
    put_le16(out, 28, recipe.bit_count);
    put_le32(out, 30, recipe.compression);
    put_le32(out, 34, static_cast<std::uint32_t>(row_bytes * static_cast<std::size_t>(rows)));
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
    for (long r = 0; r < rows; ++r) {
        Bytes row(row_bytes, 0);
        const int y = static_cast<int>(rows - 1 - r);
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

TempDir::TempDir()
{
    // A name nobody else has: a directory is created only if it did not exist.
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / ("converter-test-" + std::to_string(entropy()));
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
    std::filesystem::remove_all(path_, ignored);
}

Bytes read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path.string());
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // An empty vector's data may be null, which is not to be written from even for no bytes.
    if (!bytes.empty()) {
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace test
