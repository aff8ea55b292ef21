#include "bmp_model.hpp"

namespace test {

namespace {

const std::u8string finished = u8"正常終了\n";

// The header area as a reader with a 2048-byte buffer sees it: byte j is file byte
// 14 + j while it lies in the header area; past it the buffer still holds the file
// header (bytes below 14) or zero.
class HeaderArea {
public:
    explicit HeaderArea(const Bytes& file) : file_(file), length_(le(file, 10, 4) - 14) {}

    std::uint32_t field(std::size_t offset, int bytes) const
    {
        std::uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) {
            v = v << 8 | byte(offset + static_cast<std::size_t>(i));
        }
        return v;
    }
    std::int32_t signed_field(std::size_t offset) const { return static_cast<std::int32_t>(field(offset, 4)); }
    std::uint8_t byte(std::size_t j) const
    {
        if (j < length_ && j < 2048) {
            return file_.at(14 + j);
        }
        return j < 14 ? file_.at(j) : 0;
    }

private:
    const Bytes& file_;
    std::size_t length_;
};

// The tests both readers make before their size tests; empty when all pass.
std::u8string common_verdict(const Bytes& file)
{
    if (file.size() < 14) {
        return u8"ヘッダ読み込み失敗(1)\n";
    }
    if (file[0] != 'B' || file[1] != 'M') {
        return u8"BMPファイルではありません\n";
    }
    const std::uint32_t off_bits = le(file, 10, 4);
    if (off_bits < 14 || file.size() < off_bits) {
        return u8"ヘッダ読み込み失敗(2)\n";
    }
    return u8"";
}

// biCompression against the bit count, once that is 1, 4 or 8: plain rows,
// run-length rows, or a form neither program reads.
enum class Rows { plain, run_length, unsupported };

Rows rows_of(std::uint32_t bit_count, std::uint32_t compression)
{
    if (compression == 0 || compression == 3 || compression == 6) {
        return Rows::plain;
    }
    if ((compression == 1 && bit_count == 8) || (compression == 2 && bit_count == 4)) {
        return Rows::run_length;
    }
    return Rows::unsupported;
}

bool palette_depth(std::uint32_t bit_count)
{
    return bit_count == 1 || bit_count == 4 || bit_count == 8;
}

// Run-length rows are not modelled here: the suite's encoded files are all refused
// before their rows, and a file that is not must be looked at.
const std::u8string not_modelled = u8"(run-length rows not modelled)\n";

}  // namespace

std::u8string icon_verdict(const Bytes& file)
{
    if (std::u8string v = common_verdict(file); !v.empty()) {
        return v;
    }
    const HeaderArea area(file);
    const std::uint32_t bit_count = area.field(14, 2);
    if (!palette_depth(bit_count)) {
        return u8"256色BMP以外には対応していません\n";
    }
    const Rows rows = rows_of(bit_count, area.field(16, 4));
    if (rows == Rows::unsupported) {
        return u8"圧縮BMPには対応していません\n";
    }
    const std::int32_t width = area.signed_field(4);
    const std::int32_t height = area.signed_field(8);
    if (width < 512) {
        return u8"BMPの水平サイズが足りません\n";
    }
    if (height < 544) {
        return u8"BMPの垂直サイズが足りません\n";
    }
    if (width > 2048) {
        return u8"BMPの水平サイズが大きすぎます\n";
    }
    if (rows == Rows::run_length) {
        return not_modelled;
    }
    const std::size_t stride = (static_cast<std::size_t>(width) * bit_count + 31) / 32 * 4;
    if (file.size() < le(file, 10, 4) + 544 * stride) {
        return u8"読み込み失敗\n";
    }
    return finished;
}

std::u8string logo_verdict(const Bytes& file)
{
    if (std::u8string v = common_verdict(file); !v.empty()) {
        return v;
    }
    const HeaderArea area(file);
    const std::uint32_t bit_count = area.field(14, 2);
    if (!palette_depth(bit_count)) {
        return u8"16色BMP以外には対応していません\n";
    }
    const Rows rows = rows_of(bit_count, area.field(16, 4));
    if (rows == Rows::unsupported) {
        return u8"圧縮BMPには対応していません\n";
    }
    if (area.signed_field(4) != 264) {
        return u8"BMPの水平サイズが不正です\n";
    }
    if (area.signed_field(8) != 115) {
        return u8"BMPの垂直サイズが不正です\n";
    }
    if (area.field(0, 4) > 1984) {
        return u8"BMPファイルではありません\n";
    }
    if (rows == Rows::run_length) {
        return not_modelled;
    }
    // Row by row, bottom row first: a short row, or an 8-bit row with an index above 15.
    const std::size_t stride = (264 * bit_count + 31) / 32 * 4;
    for (std::size_t r = 0; r < 115; ++r) {
        const std::size_t row = le(file, 10, 4) + r * stride;
        if (file.size() < row + stride) {
            return u8"読み込み失敗\n";
        }
        for (std::size_t x = 0; bit_count == 8 && x < 264; ++x) {
            if (file[row + x] > 15) {
                return u8"16色を超える色が使われています\n";
            }
        }
    }
    return finished;
}

std::optional<Picture> read_picture(const Bytes& file)
{
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') {
        return std::nullopt;
    }
    Picture p;
    const std::uint32_t off_bits = le(file, 10, 4);
    const std::uint32_t info_size = le(file, 14, 4);
    p.width = static_cast<std::int32_t>(le(file, 18, 4));
    p.height = static_cast<std::int32_t>(le(file, 22, 4));
    p.bit_count = static_cast<int>(le(file, 28, 2));
    if (info_size < 40 || p.width <= 0 || p.height <= 0 || le(file, 30, 4) != 0 ||
        (p.bit_count != 1 && p.bit_count != 4 && p.bit_count != 8)) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < 16; ++i) {
        const std::size_t at = 14 + info_size + 4 * i;
        if (at + 4 <= off_bits) {
            p.colour_table.push_back({file.at(at), file.at(at + 1), file.at(at + 2), file.at(at + 3)});
        } else {
            p.colour_table.push_back({0, 0, 0, 0});
        }
    }
    const auto stride = static_cast<std::size_t>((p.width * p.bit_count + 31) / 32 * 4);
    const auto bits = static_cast<unsigned>(p.bit_count);
    p.indices.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    for (int y = 0; y < p.height; ++y) {
        const std::size_t row = off_bits + stride * static_cast<std::size_t>(p.height - 1 - y);
        for (int x = 0; x < p.width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * bits;
            const unsigned byte = file.at(row + bit / 8);
            const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
            p.indices[static_cast<std::size_t>(y * p.width + x)] = byte >> shift & ((1U << bits) - 1);
        }
    }
    return p;
}

}  // namespace test
