// Every depth and coding both converters take, end to end on the built programs: one
// sheet and one logo picture saved in each form (colour indices of 2 to 8 bits, plain
// and run-length; true colour of 16, 24 and 32 bits with and without bit fields;
// bottom-up and top-down) give the very files the per-pixel rules give.  The files
// are built here, field by field, by the format's published layout; then a table of
// hand-made headers that must be refused, each with its one message.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/cases.hpp"
#include "tests/file_layouts.hpp"
#include "tests/support.hpp"
#include "tests/texts.hpp"

namespace {

using namespace texts;  // the expected messages by name

namespace fs = std::filesystem;
using test::Bytes;
using test::PrintTo;

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// A picture: its size, its colours and each pixel's number among them (y from the top).
struct Picture {
    int width, height;
    std::vector<Rgb> colours;
    test::Pixel index;
    Rgb at(int x, int y) const { return colours.at(index(x, y)); }
};

// How a picture is saved.  Masks are written at file offsets 54, 58 and 62 (and an
// alpha mask at 66) whenever `masks` is set, inside an information header of
// `info_size` bytes or after a 40-byte one.
struct Form {
    std::string name;
    std::uint16_t bits;
    std::uint32_t compression = 0;
    bool top_down = false;
    std::vector<std::uint32_t> masks = {};  // red, green, blue [, alpha]
    std::uint32_t info_size = 40;
};

// 32 bits that change with every column, row and seed.
unsigned seeded_hash(int x, int y, unsigned seed)
{
    auto v = static_cast<std::uint32_t>(x) * 73856093U ^ static_cast<std::uint32_t>(y) * 19349663U ^ seed * 83492791U;
    v ^= v >> 13;
    v *= 0x5bd1e995U;
    return v ^ v >> 15;
}

// A channel of 8 bits stored in the field `mask`: round(c * (2^n - 1) / 255) shifted in.
std::uint32_t field(std::uint8_t c, std::uint32_t mask)
{
    if (mask == 0) {
        return 0;
    }
    unsigned shift = 0;
    while ((mask >> shift & 1U) == 0) {
        ++shift;
    }
    const std::uint64_t top = mask >> shift;
    return static_cast<std::uint32_t>((c * top * 2 + 255) / 510) << shift;
}

std::vector<std::uint32_t> masks_of(const Form& f)
{
    if (!f.masks.empty()) {
        return f.masks;
    }
    if (f.bits == 16) {
        return {0x7C00, 0x03E0, 0x001F};
    }
    return {0xFF0000, 0x00FF00, 0x0000FF};
}

Bytes save(const Picture& p, const Form& f)
{
    test::BmpRecipe recipe;
    recipe.width = p.width;
    recipe.height = f.top_down ? -p.height : p.height;
    recipe.bit_count = f.bits;
    recipe.compression = f.compression;
    recipe.info_size = f.info_size;
    recipe.masks = f.masks;
    if (f.bits <= 8) {
        // A full colour table: the picture's colours, then black.
        std::vector<test::Colour> table(std::size_t{1} << f.bits, test::Colour{0, 0, 0, 0});
        for (std::size_t i = 0; i < p.colours.size(); ++i) {
            table.at(i) = {p.colours[i].b, p.colours[i].g, p.colours[i].r, 0};
        }
        recipe.palette = std::move(table);
        recipe.pixel = p.index;
    } else {
        recipe.palette = std::vector<test::Colour>{};
        recipe.pixel = [&p, m = masks_of(f)](int x, int y) {
            const Rgb c = p.at(x, y);
            // An alpha field holds every bit set: opaque.
            const std::uint32_t alpha = m.size() == 4 ? m[3] : 0;
            return field(c.r, m[0]) | field(c.g, m[1]) | field(c.b, m[2]) | alpha;
        };
    }
    return test::make_bmp(recipe);
}

// Channel values that every field width used here (5, 6, 8 and 10 bits) stores and
// scales back exactly.
constexpr std::uint8_t exact[] = {0, 8, 16, 49, 206, 239, 247, 255};

// The sheet: black at number 0, three other colours; blocks of noise so the
// run-length forms hold runs and literals both.
Picture sheet()
{
    return {700, 600, {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {8, 206, 49}}, [](int x, int y) {
                return seeded_hash(x / (1 + y % 3), y, 1) % 4;
            }};
}

// The logo: `count` colours numbered in the order they first appear from the top
// left, so that its colour-index forms number them as a true-colour form must.
Picture logo(unsigned count = 16)
{
    std::vector<Rgb> colours;
    for (unsigned i = 0; i < count; ++i) {
        colours.push_back({exact[i % 8], exact[(i * 3 + 1) % 8], exact[(i / 2 + 5 * i) % 8]});
    }
    const std::vector<unsigned> numbers = [count] {
        std::vector<unsigned> raw(264 * 115);
        std::vector<int> number(16, -1);
        int next = 0;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const unsigned n = seeded_hash(static_cast<int>(i % 264 / 2), static_cast<int>(i / 264), 2) % count;
            if (number[n] < 0) {
                number[n] = next++;
            }
            raw[i] = static_cast<unsigned>(number[n]);
        }
        return raw;
    }();
    return {264, 115, colours, [numbers](int x, int y) { return numbers.at(static_cast<std::size_t>(y * 264 + x)); }};
}

const Form forms[] = {
    {"TwoBits", 2},
    {"TwoBitsTopDown", 2, 0, true},
    {"FourBits", 4},
    {"FourBitsTopDown", 4, 0, true},
    {"FourBitsRle4", 4, 2},
    // Bit fields on colour indices: the masks lie before the table where the pixels
    // begin late enough for both, else the table follows the header at once.
    {"FourBitsMasksBeforeTheTable", 4, 3, false, {0xF800, 0x07E0, 0x001F}},
    {"FourBitsBitFieldsWithoutMasks", 4, 3},
    {"EightBits", 8},
    {"EightBitsTopDown", 8, 0, true},
    {"EightBitsRle8", 8, 1},
    {"SixteenBits555", 16},
    {"SixteenBits555TopDown", 16, 0, true},
    {"SixteenBits565", 16, 3, false, {0xF800, 0x07E0, 0x001F}},
    {"SixteenBits565TopDown", 16, 3, true, {0xF800, 0x07E0, 0x001F}},
    {"SixteenBits555BitFields", 16, 3, false, {0x7C00, 0x03E0, 0x001F}},
    {"SixteenBitsBgr565InV5Header", 16, 3, false, {0x001F, 0x07E0, 0xF800}, 124},
    {"SixteenBitsAlphaBitFields", 16, 6, false, {0x7C00, 0x03E0, 0x001F, 0x8000}},
    {"TwentyFourBits", 24},
    {"TwentyFourBitsTopDown", 24, 0, true},
    {"TwentyFourBitsV4Header", 24, 0, false, {}, 108},
    {"ThirtyTwoBits", 32},
    {"ThirtyTwoBitsTopDown", 32, 0, true},
    {"ThirtyTwoBitsBitFieldsAndAlpha", 32, 3, false, {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000}},
    {"ThirtyTwoBitsAlphaBitFieldsTopDown", 32, 6, true, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}},
    {"ThirtyTwoBits101010", 32, 3, false, {0x3FF00000, 0x000FFC00, 0x000003FF}},
    {"ThirtyTwoBits101010InV5Header", 32, 3, false, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, 124},
};

struct Converted {
    std::string name;
    Form form;
    bool logo;
};

std::vector<Converted> converted()
{
    std::vector<Converted> all;
    for (const Form& f : forms) {
        all.push_back({"Sheet" + f.name, f, false});
        all.push_back({"Logo" + f.name, f, true});
    }
    return all;
}

// The ways a picture reaches a program: from the file, and where there is a shell,
// through a pipe (read strictly forward, without the file's length).
#ifdef _WIN32
const char* const ways[] = {"file"};
#else
const char* const ways[] = {"file", "pipe"};
#endif

test::RunResult run_way(const std::string& way, const std::string& program, const test::TempDir& dir)
{
    if (way == "file") {
        return test::run(program, {"picture.bmp"}, dir.path());
    }
    return test::run("/bin/sh", {"-c", "cat picture.bmp | \"$1\" /dev/stdin", "sh", program}, dir.path());
}

class EveryForm : public testing::TestWithParam<Converted> {};

// Ink where 299 R + 587 G + 114 B is below 128 000.
bool is_dark(const Rgb& c)
{
    return 299 * c.r + 587 * c.g + 114 * c.b < 128000;
}

// The files of the per-pixel rules: of true colour, colours darker than mid-grey
// are ink, of colour indices index 0; the logo's colours in their order of first
// appearance, black past the last.
TEST_P(EveryForm, GivesTheFilesOfThePixels)
{
    const Converted& c = GetParam();
    // Two bits hold four colours.
    const Picture p = c.logo ? logo(c.form.bits == 2 ? 4 : 16) : sheet();
    test::TempDir dir;
    test::write_file(dir / "picture.bmp", save(p, c.form));

    for (const char* way : ways) {
        const test::RunResult r = run_way(way, c.logo ? BMP2LGO : BMP2ICN, dir);
        ASSERT_EQ(r.output, test::message(texts::finished)) << way;
        if (c.logo) {
            std::vector<test::Colour> table;
            for (const Rgb& colour : p.colours) {
                table.push_back({colour.b, colour.g, colour.r, 0});
            }
            EXPECT_EQ(test::read_file(dir / "qel_sys4.lgo"), test::expected_logo(p.index, table)) << way;
        } else {
            const test::IconFiles want = test::expected_icon_files(
                [&](int x, int y) {
                    const bool ink = c.form.bits > 8 ? is_dark(p.at(x, y)) : p.index(x, y) == 0;
                    return ink ? 0U : 1U;
                },
                p.height);
            EXPECT_EQ(test::read_file(dir / "qel_sys2.icn"), want.system_icon) << way;
            EXPECT_EQ(test::read_file(dir / "qel_sys5.ic2"), want.boot_icon) << way;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, EveryForm, testing::ValuesIn(converted()), test::case_name);

// A true-colour sheet of black and one light colour gives the files of the
// colour-indexed sheet whose index 0 is black.
TEST(TwoColours, TrueColourSheetIsItsIndexedTwin)
{
    const Picture p{
        512, 544, {{0, 0, 0}, {200, 230, 90}}, [](int x, int y) { return seeded_hash(x / 4, y / 2, 3) % 2; }};
    const Bytes indexed = save(p, {"EightBits", 8});
    test::TempDir dir;
    std::vector<Bytes> files;
    for (const Form& f : {Form{"EightBits", 8}, Form{"TwentyFourBits", 24}, Form{"ThirtyTwoBits", 32}}) {
        test::write_file(dir / "sheet.bmp", save(p, f));
        ASSERT_EQ(test::run(BMP2ICN, {"sheet.bmp"}, dir.path()).output, test::message(texts::finished)) << f.name;
        Bytes both = test::read_file(dir / "qel_sys2.icn");
        const Bytes boot = test::read_file(dir / "qel_sys5.ic2");
        both.insert(both.end(), boot.begin(), boot.end());
        files.push_back(both);
    }
    EXPECT_EQ(files[1], files[0]);
    EXPECT_EQ(files[2], files[0]);
}

// Hand-made headers that are refused, and the one message each prints first.
struct Refused {
    std::string name;
    bool logo;
    Bytes (*file)();
    std::u8string message;
};

Bytes sheet_with_masks(std::uint16_t bits, std::vector<std::uint32_t> masks)
{
    return save(sheet(), {"", bits, 3, false, std::move(masks)});
}

Bytes logo_of(unsigned count, std::uint16_t bits = 24, bool top_down = false)
{
    Picture p = logo();
    p.colours.push_back({1, 2, 3});  // a 17th
    p.index = [count, base = p.index](int x, int y) { return x == 263 && y == 114 && count == 17 ? 16U : base(x, y); };
    return save(p, {"", bits, 0, top_down});
}

const Refused refusals[] = {
    {"MaskZero", false,
     [] {
         return sheet_with_masks(16, {0x7C00, 0, 0x001F});
     },
     damaged},
    {"MaskWithAGap", false,
     [] {
         return sheet_with_masks(16, {0x7C00, 0x03A0, 0x001F});
     },
     damaged},
    {"MasksOverlap", false,
     [] {
         return sheet_with_masks(32, {0xFF0000, 0x01FF00, 0xFF});
     },
     damaged},
    {"MaskBeyondTheSixteenBitPixel", false,
     [] {
         return sheet_with_masks(16, {0x1F0000, 0x03E0, 0x001F});
     },
     damaged},
    {"MaskPastTheHeaderArea", false,
     [] {
         // Bit fields with only red and green stored before bfOffBits: blue reads as zero.
         Bytes b = sheet_with_masks(16, {0x7C00, 0x03E0, 0x001F});
         Bytes cut;
         for (std::size_t i = 0; i < b.size(); ++i) {
             if (i < 62 || i >= 66) {
                 cut.push_back(b[i]);
             }
         }
         test::put_le32(cut, 10, 62);
         return cut;
     },
     damaged},
    {"MaskFaultBeforeTheSize", true,
     [] {
         return save({10, 10, {{0, 0, 0}}, [](int, int) { return 0U; }}, {"", 32, 6, false, {0xFF, 0xFF, 0xFF00, 0}});
     },
     damaged},
    {"BitFieldsOnTwentyFourBits", false,
     [] {
         return sheet_with_masks(24, {0xFF0000, 0xFF00, 0xFF});
     },
     compressed},
    {"TopDownRle8", false,
     [] {
         return save(sheet(), {"", 8, 1, true});
     },
     damaged},
    {"TopDownRle4", true,
     [] {
         return save(logo(), {"", 4, 2, true});
     },
     damaged},
    {"HeightMinimumSheet", false,
     [] {
         Bytes b = save(sheet(), {"", 24});
         test::put_le32(b, 22, 0x80000000);
         return b;
     },
     too_short},
    {"HeightMinimumLogo", true,
     [] {
         Bytes b = save(logo(), {"", 24});
         test::put_le32(b, 22, 0x80000000);
         return b;
     },
     height_wrong},
    {"TopDownCutShort", false,
     [] {
         Bytes b = save(sheet(), {"", 24, 0, true});
         b.resize(b.size() - 1);
         return b;
     },
     read_failed},
    {"TopDownNeededRowsPastTheEnd", false,
     [] {
         Bytes b = save(sheet(), {"", 8, 0, true});
         test::put_le32(b, 22, static_cast<std::uint32_t>(-100000));
         return b;
     },
     read_failed},
    {"LogoOfSeventeenColours", true, [] { return logo_of(17); }, too_many},
    {"LogoOfSeventeenColoursTopDown", true, [] { return logo_of(17, 32, true); }, too_many},
    {"LogoOfSeventeenColoursSixteenBits", true, [] { return logo_of(17, 16); }, too_many},
};

class HandMade : public testing::TestWithParam<Refused> {};

// From a file and from a pipe alike.
TEST_P(HandMade, IsRefusedWithItsMessage)
{
    const Refused& c = GetParam();
    test::TempDir dir;
    test::write_file(dir / "picture.bmp", c.file());
    for (const char* way : ways) {
        const test::RunResult r = run_way(way, c.logo ? BMP2LGO : BMP2ICN, dir);
        EXPECT_EQ(r.output, test::message(c.message) + test::message(texts::cannot_convert)) << way;
    }
    EXPECT_FALSE(fs::exists(dir / (c.logo ? "qel_sys4.lgo" : "qel_sys2.icn")));
}

INSTANTIATE_TEST_SUITE_P(Headers, HandMade, testing::ValuesIn(refusals), test::case_name);

TEST(Logo, OfExactlySixteenColoursIsTaken)
{
    test::TempDir dir;
    test::write_file(dir / "logo.bmp", logo_of(16));
    EXPECT_EQ(test::run(BMP2LGO, {"logo.bmp"}, dir.path()).output, test::message(texts::finished));
}

// A top-down sheet's rows above the bottom 544 are passed over by a seek: a sparse
// file of 16 GiB of them converts at once (reading them through would take many
// seconds), and one whose needed rows lie past its end is refused at once.
TEST(TopDown, RowsAboveAreSeekedOver)
{
#ifdef _WIN32
    GTEST_SKIP() << "a file of 16 GiB is sparse only on POSIX file systems here";
#endif
    test::TempDir dir;
    const Picture p = sheet();
    const Bytes file = save(p, {"", 8, 0, true});
    const std::size_t off_bits = test::le(file, 10, 4);
    const std::size_t stride = test::stride(p.width, 8);
    const std::uint64_t above = (std::uint64_t{16} << 30) / stride;
    const Bytes needed(file.begin() + static_cast<long>(off_bits + (p.height - 544) * stride), file.end());
    for (const bool whole : {true, false}) {
        Bytes head(file.begin(), file.begin() + static_cast<long>(off_bits));
        test::put_le32(head, 22, static_cast<std::uint32_t>(-static_cast<std::int64_t>(above + 544)));
        test::write_file(dir / "sheet.bmp", head);
        fs::resize_file(dir / "sheet.bmp", off_bits + above * stride);
        {
            std::FILE* f = std::fopen((dir / "sheet.bmp").string().c_str(), "ab");
            ASSERT_NE(f, nullptr);
            std::fwrite(needed.data(), 1, whole ? needed.size() : needed.size() - 1, f);
            std::fclose(f);
        }
        const test::RunResult r =
            test::finish(test::start(BMP2ICN, {"sheet.bmp"}, dir.path()), std::chrono::seconds(5));
        if (whole) {
            ASSERT_EQ(r.output, test::message(texts::finished));
            const test::IconFiles want = test::expected_icon_files(
                [&](int x, int y) {
                    return p.at(x, y + p.height - 544) == Rgb{0, 0, 0} ? 0U : 1U;
                },
                544);
            EXPECT_EQ(test::read_file(dir / "qel_sys2.icn"), want.system_icon);
            EXPECT_EQ(test::read_file(dir / "qel_sys5.ic2"), want.boot_icon);
        } else {
            EXPECT_EQ(r.output, test::message(read_failed) + test::message(texts::cannot_convert));
        }
    }
}

// What standard error says of true colour: the pixel of a logo's 17th colour, in the
// order the rows are read (bottom row first), and a sheet with no black at all.
TEST(Details, NameTheSeventeenthColourAndASheetWithoutBlack)
{
    test::TempDir dir;
    Picture many{264, 115, {}, [](int x, int y) { return y == 114 && x < 17 ? static_cast<unsigned>(x) : 0U; }};
    for (std::uint8_t i = 0; i < 17; ++i) {
        many.colours.push_back({static_cast<std::uint8_t>(i * 10), static_cast<std::uint8_t>(i * 10), 1});
    }
    test::write_file(dir / "logo.bmp", save(many, {"", 24}));
    test::RunResult r = test::run(BMP2LGO, {"logo.bmp"}, dir.path());
    EXPECT_EQ(r.output, test::message(too_many) + test::message(texts::cannot_convert));
    EXPECT_EQ(r.errors,
              "bmp2lgo: logo.bmp: pixel (16, 114) has the colour #A0A001, a 17th; a logo holds at most 16 colours: "
              "reduce the picture to 16 colours (GIMP: Image > Mode > Indexed, maximum number of colours 16; "
              "ImageMagick, writing logo-16.bmp beside it: " +
                  std::string(test::imagemagick) +
                  " logo.bmp -background white -alpha remove -dither None -colors 16 BMP3:logo-16.bmp)" +
                  std::string(test::line_end));

    const Picture white{512, 544, {{255, 255, 255}}, [](int, int) { return 0U; }};
    test::write_file(dir / "sheet.bmp", save(white, {"", 32}));
    r = test::run(BMP2ICN, {"sheet.bmp"}, dir.path());
    EXPECT_EQ(r.output, test::message(texts::finished));
    EXPECT_EQ(r.errors,
              "bmp2icn: sheet.bmp: warning: no pixel of the icons is dark enough to be ink (luma below 128); the files "
              "are blank: draw the icons in black" +
                  std::string(test::line_end));
}

// A logo with a transparent sky (alpha 0 over black, as editors store it) is laid on
// white: the sky is white, and a note counts its pixels.
TEST(Transparency, SkyOfALogoIsWhite)
{
    const int sky = 40;
    Picture p = logo(8);
    Bytes b = save(p, {"", 32});
    const std::size_t off_bits = test::le(b, 10, 4);
    for (int r = 0; r < 115; ++r) {
        const int y = 114 - r;
        for (int x = 0; x < 264; ++x) {
            const std::size_t at = off_bits + static_cast<std::size_t>(r * 264 + x) * 4;
            if (y < sky) {
                test::put_le32(b, at, 0);  // transparent black
            } else {
                b[at + 3] = 255;
            }
        }
    }
    test::TempDir dir;
    test::write_file(dir / "logo.bmp", b);
    const test::RunResult r = test::run(BMP2LGO, {"logo.bmp"}, dir.path());
    ASSERT_EQ(r.output, test::message(texts::finished));
    EXPECT_EQ(r.errors,
              "bmp2lgo: logo.bmp: note: 10560 pixels are transparent or partly so; they were laid on white "
              "paper" +
                  std::string(test::line_end));
    // White first (the sky from the top-left), then the colours below in their order.
    std::vector<Rgb> shown{{255, 255, 255}};
    std::vector<unsigned> number(264 * 115);
    for (int y = 0; y < 115; ++y) {
        for (int x = 0; x < 264; ++x) {
            const Rgb c = y < sky ? Rgb{255, 255, 255} : p.at(x, y);
            std::size_t n = 0;
            while (n < shown.size() && !(shown[n] == c)) {
                ++n;
            }
            if (n == shown.size()) {
                shown.push_back(c);
            }
            number[static_cast<std::size_t>(y * 264 + x)] = static_cast<unsigned>(n);
        }
    }
    std::vector<test::Colour> table;
    for (const Rgb& c : shown) {
        table.push_back({c.b, c.g, c.r, 0});
    }
    table.resize(16, {0, 0, 0, 0});
    EXPECT_EQ(test::read_file(dir / "qel_sys4.lgo"),
              test::expected_logo([&](int x, int y) { return number[static_cast<std::size_t>(y * 264 + x)]; }, table));
}

}  // namespace
