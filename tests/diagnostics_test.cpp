// The lines of standard error, run as a user runs the programs in a temporary
// directory: after every refusal and failure of the four programs, standard output
// exactly as before and one line naming the program, the file and the values found;
// after bmp2icn reads a sheet, the warnings and the note; and the rule that icn2bmp
// and lgo2bmp write only over BMP files.  Each expected line is worked out by hand
// from the file the case builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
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
using Texts = std::vector<std::u8string>;

// Joins the expected messages in the order given, each passed through test::message first. The
// result is compared with a run's whole standard output, so a missing, extra or reordered message
// fails the test.
std::string said(const Texts& texts)
{
    std::string out;
    for (const std::u8string& text : texts) {
        out += test::message(text);
    }
    return out;
}

// Lines of standard error as a run writes them, each with the platform's line end.
std::string lines(const std::vector<std::string>& each)
{
    // The line end follows the last line too, so {"a"} becomes "a" plus test::line_end. An empty
    // list gives an empty string, which is how a Warned case without errors demands a silent
    // standard error.
    std::string out;
    for (const std::string& line : each) {
        out += line;
        out += test::line_end;
    }
    return out;
}

// Gives index 0 where the sum divides by 5 and index 3 elsewhere: (0, 0) gives 0, (1, 0) sums to 7
// and gives 3, (5, 0) sums to 35 and gives 0. Both ink (index 0) and background occur, so the
// ordinary sheet draws neither the blank nor the solid warning.
unsigned sheet_pixel(int x, int y)
{
    return (x * 7 + y * 13 + x * y) % 5 == 0 ? 0U : 3U;
}

// Blocks 7 pixels wide and 5 high whose index rises by one to the right and downwards and wraps
// after 15: (7, 100) gives 1 + 20 = 21, so 5. The remainder keeps every index within the 0 to 15 a
// logo may use.
unsigned logo_pixel(int x, int y)
{
    return static_cast<unsigned>(x / 7 + y / 5) % 16;
}

test::BmpRecipe sheet_recipe()
{
    test::BmpRecipe recipe;
    recipe.pixel = sheet_pixel;
    // Black ink at index 0 and white elsewhere: no colour looks like the ink.
    recipe.palette = std::vector<test::Colour>(256, {255, 255, 255, 0});
    recipe.palette->front() = {0, 0, 0, 0};
    return recipe;
}

// Builds the good sheet after `change` has altered its recipe, so a case states only what differs
// from a file that converts. Called without an argument it gives the good sheet itself. Header
// values that a case wants to contradict the pixel data are patched into the finished bytes with
// with_le32 instead.
Bytes sheet(const std::function<void(test::BmpRecipe&)>& change = [](test::BmpRecipe&) {})
{
    return test::make_bmp_changed(sheet_recipe(), change);
}

// The logo's counterpart of sheet(): a picture of logo_pixel under sixteen colours, altered by
// `change` before the bytes are made.
Bytes logo(const std::function<void(test::BmpRecipe&)>& change = [](test::BmpRecipe&) {})
{
    return test::make_bmp_changed(test::logo_picture(logo_pixel, test::sixteen_colours()), change);
}

// A file of `head` followed by zeros up to 14 bytes: what a reader sees of another format.
Bytes starting_with(std::string_view head)
{
    // The 14 bytes matter because a shorter file is refused for its size before its first bytes
    // are looked at, as the Empty and Thirteen cases expect. "qoif" gains ten zeros, "hello,
    // world" two.
    Bytes bytes(head.begin(), head.end());
    // Taking the larger of the two sizes keeps a longer head whole: the 16 bytes of the WebP
    // signature stay 16 instead of being cut to 14.
    bytes.resize(std::max<std::size_t>(bytes.size(), 14), 0);
    return bytes;
}

// Takes the file by value and returns the altered copy, so calls can be nested to patch several
// fields, as MasksOfNoBits does for three masks.
Bytes with_le32(Bytes bytes, std::size_t at, std::uint32_t value)
{
    // The lowest byte goes first: 0x01000100 at offset 0 of a logo file gives 00 01 00 01, which
    // the expected line of NotALogoFile reads as two 16-bit numbers, 256 x 256.
    test::put_le32(bytes, at, value);
    return bytes;
}

// The host files the reverse programs read, as a good run finds them.
void put_icon_files(const fs::path& dir)
{
    // Both files are written whole so that a case can spoil just one of them afterwards and know
    // that the refusal comes from that one.
    test::write_file(dir / test::system_icon_file.name, test::random_bytes(test::system_icon_file.size, 1));
    test::write_file(dir / test::boot_icon_file.name, test::random_bytes(test::boot_icon_file.size, 2));
}

// Puts a well-formed logo file in place, the input lgo2bmp reads from its current directory.
void put_logo_file(const fs::path& dir)
{
    test::write_file(dir / test::logo_file.name, test::random_logo(1));
}

// One refusal or failure: `arrange` fills a fresh directory, `program` runs there with `args`, and
// both output streams must match exactly. The name becomes part of the test's name, so it must be
// unique within the table.
struct Case {
    std::string name;
    // The plain program name, as it also begins the expected error line; path_of turns it into the
    // path to run.
    std::string program;
    // Runs in the test's own process before the program starts, so what it writes is not subject
    // to `limits`.
    std::function<void(const fs::path&)> arrange;
    std::vector<std::string> args;
    Texts out;          // standard output, exactly as it was before standard error said anything
    std::string error;  // the one line of standard error
    // Left at its defaults except in FileTooLarge, which sets a file size limit for the run.
    test::RunLimits limits{};
    bool needs_full_disk = false;
};

// GoogleTest finds this overload because it stands in the namespace of Case. Without it a failure
// report would show the parameter as raw bytes, since Case has no stream operator.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Makes an `arrange` function that writes one file and then, when `also` is given, does a further
// step in the same directory, such as blocking an output name with a folder.
std::function<void(const fs::path&)> put(const std::string& name, const Bytes& bytes,
                                         std::function<void(const fs::path&)> also = {})
{
    // The capture is by copy because the returned function runs long after this call, when the
    // temporaries passed for name and bytes are gone.
    return [=](const fs::path& dir) {
        test::write_file(dir / name, bytes);
        // An empty std::function tests as false; calling it would throw std::bad_function_call.
        if (also) {
            also(dir);
        }
    };
}

// Whether the tests run as root, who reads every file, by the real user id in
// /proc/self/status (Linux).
bool runs_as_root()
{
    // With an error code the check does not throw: where the path cannot be examined it gives
    // false, and the tests are taken not to run as root.
    std::error_code ignored;
    if (!fs::exists("/proc/self/status", ignored)) {
        return false;
    }
    const Bytes status = test::read_file("/proc/self/status");
    const std::string text(status.begin(), status.end());
    // The leading line feed ties the match to the start of a line, and the real user id is the
    // first number after the tab.
    const std::size_t at = text.find("\nUid:\t");
    // The pattern is 6 characters long, so at + 6 is the first digit. "0" followed by a tab is
    // root; for "1000" the two characters compared are "10", which do not match. The npos test
    // must come first, as adding 6 to npos would wrap round.
    return at != std::string::npos && text.compare(at + 6, 2, "0\t") == 0;
}

// For cases whose point is an absent file or argument: the program starts in an empty directory.
const std::function<void(const fs::path&)> nothing = [](const fs::path&) {};

// A 24-bit BMP of 2 x 2 pixels with the 12-byte core header, field by field: the file
// header (42 bytes, pixels at 26), then bcSize 12, width 2 and height 2 in 16 bits
// each, 1 plane, 24 bits, and two rows of 6 bytes padded to 8.
Bytes core_header_bmp()
{
    constexpr std::array<unsigned char, 26> headers{'B', 'M', 42, 0, 0, 0, 0, 0, 0, 0, 26, 0,  0,
                                                    0,   12,  0,  0, 0, 2, 0, 2, 0, 1, 0,  24, 0};
    Bytes b(42, 0x80);
    std::copy(headers.begin(), headers.end(), b.begin());
    return b;
}

// A sheet of 8 bits has its 256-entry colour table from offset 54: bfOffBits 1078 and
// 512 bytes a row, 279606 bytes in all.  A logo of 4 bits has 16 entries: bfOffBits
// 118 and 132 bytes a row, 15298 bytes in all.
std::vector<Case> refusals()
{
    const std::string save_again = "save it again as a plain (uncompressed) BMP";
    const std::string taken = "plain rows, bit fields on 16 or 32 bits, RLE8 on 8 bits or RLE4 on 4 bits are taken";
    std::vector<Case> cases{
        {"NoArgument", "bmp2icn", nothing, {}, {name_a_bmp}, "bmp2icn: usage: bmp2icn SHEET.bmp; bmp2icn --help tells more"},
        {"NoArgumentLgo2bmp", "lgo2bmp", nothing, {}, {name_a_bmp}, "lgo2bmp: usage: lgo2bmp OUT.bmp; lgo2bmp --help tells more"},
        {"ThresholdMissing", "bmp2icn", put("sheet.bmp", sheet()), {"--threshold"}, {name_a_bmp},
         "bmp2icn: --threshold needs a number from 1 to 255 (128 is mid-grey): --threshold 128 or --threshold=128"},
        {"ThresholdZero", "bmp2icn", put("sheet.bmp", sheet()), {"--threshold", "0", "sheet.bmp"}, {name_a_bmp},
         "bmp2icn: --threshold 0: the threshold is a whole number from 1 to 255 (128 is mid-grey)"},
        {"ThresholdTooHigh", "bmp2icn", put("sheet.bmp", sheet()), {"--threshold=256", "sheet.bmp"}, {name_a_bmp},
         "bmp2icn: --threshold 256: the threshold is a whole number from 1 to 255 (128 is mid-grey)"},
        {"ThresholdNotANumber", "bmp2icn", put("sheet.bmp", sheet()), {"--threshold", "sheet.bmp"}, {name_a_bmp},
         "bmp2icn: --threshold sheet.bmp: the threshold is a whole number from 1 to 255 (128 is mid-grey)"},
        {"Missing", "bmp2icn", nothing, {"sheet.bmp"}, {open_failed},
         "bmp2icn: sheet.bmp: cannot be opened for reading: No such file or directory"},
        {"MissingLogo", "bmp2lgo", nothing, {"logo.bmp"}, {open_failed},
         "bmp2lgo: logo.bmp: cannot be opened for reading: No such file or directory"},
        {"DirectoryAsSheet", "bmp2icn", [](const fs::path& d) { fs::create_directory(d / "sheet.bmp"); }, {"sheet.bmp"},
         {open_failed}, "bmp2icn: sheet.bmp: cannot be opened for reading: Is a directory"},
        {"DirectoryAsLogo", "bmp2lgo", [](const fs::path& d) { fs::create_directory(d / "logo.bmp"); }, {"logo.bmp"},
         {open_failed}, "bmp2lgo: logo.bmp: cannot be opened for reading: Is a directory"},
        {"DirectoryAsSystemIcons", "icn2bmp",
         [](const fs::path& d) {
             put_icon_files(d);
             fs::remove(d / "qel_sys2.icn");
             fs::create_directory(d / "qel_sys2.icn");
         },
         {"sheet.bmp"}, {system_open_failed, cannot_convert},
         "icn2bmp: qel_sys2.icn: cannot be opened for reading: Is a directory; it is read from the current directory"},
        {"DirectoryAsLogoFile", "lgo2bmp", [](const fs::path& d) { fs::create_directory(d / "qel_sys4.lgo"); },
         {"logo.bmp"}, {open_failed, cannot_convert},
         "lgo2bmp: qel_sys4.lgo: cannot be opened for reading: Is a directory; it is read from the current directory"},
        {"MissingSystemIcons", "icn2bmp", nothing, {"sheet.bmp"}, {system_open_failed, cannot_convert},
         "icn2bmp: qel_sys2.icn: cannot be opened for reading: No such file or directory; it is read from the current "
         "directory"},
        {"ShortBootIcons", "icn2bmp",
         [](const fs::path& d) {
             put_icon_files(d);
             test::write_file(d / "qel_sys5.ic2", Bytes(1000, 7));
         },
         {"sheet.bmp"}, {read_failed, cannot_convert}, "icn2bmp: qel_sys5.ic2: 1000 bytes; the file needs 1024"},
        {"NotALogoFile", "lgo2bmp",
         [](const fs::path& d) { test::write_file(d / "qel_sys4.lgo", with_le32(test::random_logo(1), 0, 0x01000100)); },
         {"logo.bmp"}, {texts::not_logo, cannot_convert},
         "lgo2bmp: qel_sys4.lgo: its size header says 256 x 256; a logo file says 264 x 115 (bytes 08 01 73 00)"},
        {"SameFile", "icn2bmp", put_icon_files, {"qel_sys2.icn"}, {same_file, cannot_convert},
         "icn2bmp: qel_sys2.icn: is the input qel_sys2.icn itself; name a new BMP file to write"},
        {"Empty", "bmp2icn", put("sheet.bmp", {}), {"sheet.bmp"}, {header_1, cannot_convert},
         "bmp2icn: sheet.bmp: 0 bytes; a BMP needs at least 14, its file header"},
        {"Thirteen", "bmp2lgo", put("logo.bmp", test::cut(logo(), 13)), {"logo.bmp"}, {header_1, cannot_convert},
         "bmp2lgo: logo.bmp: 13 bytes; a BMP needs at least 14, its file header"},
        {"UnknownFormat", "bmp2icn", put("sheet.bmp", starting_with("hello, world")), {"sheet.bmp"},
         {not_bmp, cannot_convert},
         "bmp2icn: sheet.bmp: starts with 68 65 6C 6C 6F 2C 20 77, not with \"BM\" (42 4D); save it as BMP"},
        {"HeaderAreaPastTheEnd", "bmp2icn", put("sheet.bmp", test::cut(sheet(), 30)), {"sheet.bmp"},
         {header_2, cannot_convert},
         "bmp2icn: sheet.bmp: the pixel data is said to start at offset 1078, past the file's 30 bytes; the file is "
         "cut short or damaged"},
        {"OffBitsInFileHeader", "bmp2lgo", put("logo.bmp", with_le32(logo(), 10, 10)), {"logo.bmp"},
         {header_2, cannot_convert},
         "bmp2lgo: logo.bmp: the pixel data is said to start at offset 10, inside the 14-byte file header; " +
             save_again},
        {"SixtyFourBits", "bmp2icn", put("sheet.bmp", sheet([](test::BmpRecipe& r) { r.bit_count = 64; })),
         {"sheet.bmp"}, {texts::sheet_depth, cannot_convert},
         "bmp2icn: sheet.bmp: 64 bits a pixel; 1, 2, 4, 8, 16, 24 or 32 bits are taken"},
        {"CoreHeaderSheet", "bmp2icn", put("sheet.bmp", core_header_bmp()), {"sheet.bmp"},
         {sheet_depth, cannot_convert},
         "bmp2icn: sheet.bmp: has the 12-byte core header, which is not read; " + save_again +
             " with the 40-byte header"},
        {"CoreHeaderLogo", "bmp2lgo", put("logo.bmp", core_header_bmp()), {"logo.bmp"},
         {logo_depth, cannot_convert},
         "bmp2lgo: logo.bmp: has the 12-byte core header, which is not read; " + save_again +
             " with the 40-byte header"},
        {"ThreeBitLogo", "bmp2lgo", put("logo.bmp", logo([](test::BmpRecipe& r) { r.bit_count = 3; })), {"logo.bmp"},
         {texts::logo_depth, cannot_convert},
         "bmp2lgo: logo.bmp: 3 bits a pixel; 1, 2, 4, 8, 16, 24 or 32 bits are taken"},
        {"BitFieldsOn24Bits", "bmp2icn",
         put("sheet.bmp", sheet([](test::BmpRecipe& r) {
                 r.bit_count = 24;
                 r.compression = 3;
             })),
         {"sheet.bmp"}, {compressed, cannot_convert}, "bmp2icn: sheet.bmp: bit fields on a 24-bit picture; " + taken},
        {"MasksOfNoBits", "bmp2lgo",
         put("logo.bmp", with_le32(with_le32(with_le32(logo([](test::BmpRecipe& r) {
                                                           r.bit_count = 16;
                                                           r.compression = 3;
                                                       }),
                                                       54, 0),
                                             58, 0x03E0),
                                   62, 0x001F)),
         {"logo.bmp"}, {damaged, cannot_convert},
         "bmp2lgo: logo.bmp: the bit-field masks (red 00000000, green 000003E0, blue 0000001F) are not three separate "
         "runs of bits inside a 16-bit pixel; " +
             save_again},
        {"TopDownRunLength", "bmp2icn",
         put("sheet.bmp", with_le32(sheet([](test::BmpRecipe& r) { r.compression = 1; }), 22,
                                    static_cast<std::uint32_t>(-544))),
         {"sheet.bmp"}, {damaged, cannot_convert},
         "bmp2icn: sheet.bmp: RLE8 rows stored top row first (a negative height), which the format does not allow; " +
             save_again},
        {"Jpeg", "bmp2icn", put("sheet.bmp", sheet([](test::BmpRecipe& r) { r.compression = 4; })), {"sheet.bmp"},
         {compressed, cannot_convert}, "bmp2icn: sheet.bmp: JPEG inside; " + taken},
        {"Rle8OnFourBits", "bmp2lgo", put("logo.bmp", logo([](test::BmpRecipe& r) { r.compression = 1; })),
         {"logo.bmp"}, {compressed, cannot_convert}, "bmp2lgo: logo.bmp: RLE8 on a 4-bit picture; " + taken},
        {"UnknownCompression", "bmp2icn", put("sheet.bmp", sheet([](test::BmpRecipe& r) { r.compression = 9; })),
         {"sheet.bmp"}, {compressed, cannot_convert}, "bmp2icn: sheet.bmp: compression 9, unknown; " + taken},
        {"Width511", "bmp2icn", put("sheet.bmp", sheet([](test::BmpRecipe& r) { r.width = 511; })), {"sheet.bmp"},
         {texts::too_narrow, cannot_convert},
         "bmp2icn: sheet.bmp: 511 x 544 pixels; an icon sheet is 512 to 2048 pixels wide and at least 544 high"},
        {"Height512", "bmp2icn", put("sheet.bmp", sheet([](test::BmpRecipe& r) { r.height = 512; })), {"sheet.bmp"},
         {texts::too_short, cannot_convert},
         "bmp2icn: sheet.bmp: 512 x 512 pixels; an icon sheet is 512 to 2048 pixels wide and at least 544 high"},
        {"Width2049", "bmp2icn", put("sheet.bmp", sheet([](test::BmpRecipe& r) { r.width = 2049; })), {"sheet.bmp"},
         {texts::too_wide, cannot_convert},
         "bmp2icn: sheet.bmp: 2049 x 544 pixels; an icon sheet is 512 to 2048 pixels wide and at least 544 high"},
        {"TopDownSheetTooShort", "bmp2icn", put("sheet.bmp", with_le32(sheet(), 22, static_cast<std::uint32_t>(-543))),
         {"sheet.bmp"}, {texts::too_short, cannot_convert},
         "bmp2icn: sheet.bmp: 512 x 543 pixels; an icon sheet is 512 to 2048 pixels wide and at least 544 high"},
        {"LogoWidth263", "bmp2lgo", put("logo.bmp", logo([](test::BmpRecipe& r) { r.width = 263; })), {"logo.bmp"},
         {texts::width_wrong, cannot_convert},
         "bmp2lgo: logo.bmp: 263 x 115 pixels; a logo is exactly 264 x 115"},
        {"LogoHeight114", "bmp2lgo", put("logo.bmp", logo([](test::BmpRecipe& r) { r.height = 114; })), {"logo.bmp"},
         {texts::height_wrong, cannot_convert},
         "bmp2lgo: logo.bmp: 264 x 114 pixels; a logo is exactly 264 x 115"},
        // 279606 / 2 = 139803: 270 whole rows after 1078, so bottom row 270 is cut, 273 from the top.
        {"SheetEndsInRows", "bmp2icn", put("sheet.bmp", test::cut(sheet(), 139803)), {"sheet.bmp"},
         {read_failed, cannot_convert}, "bmp2icn: sheet.bmp: the file ends at byte 139803, in row 273; the file is cut short"},
        // 15298 / 2 = 7649: 57 whole rows after 118, so row 57 from the bottom, 57 from the top.
        {"LogoEndsInRows", "bmp2lgo", put("logo.bmp", test::cut(logo(), 7649)), {"logo.bmp"},
         {read_failed, cannot_convert}, "bmp2lgo: logo.bmp: the file ends at byte 7649, in row 57; the file is cut short"},
        // Runs of 255 and 255 reach x = 510; the code at 1078 + 4 runs 3 more.
        {"RunPastARow", "bmp2icn",
         put("sheet.bmp",
             test::with_codes(sheet([](test::BmpRecipe& r) { r.compression = 1; }), {255, 0, 255, 0, 3, 0})),
         {"sheet.bmp"}, {damaged, cannot_convert},
         "bmp2icn: sheet.bmp: row 543: the run-length code at byte 1082, a run of 3 pixels from x = 510, goes past the "
         "row's 512; " + save_again},
        // After a run of 255, the move at 118 + 2 goes 10 on, past 264.
        {"MovePastARow", "bmp2lgo",
         put("logo.bmp", test::with_codes(logo([](test::BmpRecipe& r) { r.compression = 2; }), {255, 0x12, 0, 2, 10, 0})),
         {"logo.bmp"}, {damaged, cannot_convert},
         "bmp2lgo: logo.bmp: row 114: the run-length code at byte 120, a move over 10 pixels from x = 255, goes past "
         "the row's 264; " + save_again},
        {"LiteralPastARow", "bmp2lgo",
         put("logo.bmp", test::with_codes(logo([](test::BmpRecipe& r) { r.compression = 2; }),
                                          {255, 0x12, 0, 12, 1, 2, 3, 4, 5, 6})),
         {"logo.bmp"}, {damaged, cannot_convert},
         "bmp2lgo: logo.bmp: row 114: the run-length code at byte 120, a literal of 12 pixels from x = 255, goes "
         "past the row's 264; " + save_again},
        // Rows are read bottom row first: of the indices above 15, the leftmost in the lowest row that has one.
        {"IndexAbove15", "bmp2lgo",
         put("logo.bmp", logo([](test::BmpRecipe& r) {
                 r.bit_count = 8;
                 r.pixel = [](int x, int y) {
                     return x == 7 && y == 100 ? 16U : y == 110 && (x == 3 || x == 200) ? 20U + unsigned(x) : logo_pixel(x, y);
                 };
             })),
         {"logo.bmp"}, {texts::too_many, cannot_convert},
         "bmp2lgo: logo.bmp: pixel (3, 110) has colour index 23; a logo uses indices 0 to 15: reduce the picture to 16 "
         "colours (GIMP: Image > Mode > Indexed, maximum number of colours 16; ImageMagick, writing logo-16.bmp beside "
         "it: " + std::string(test::imagemagick) + " logo.bmp -background white -alpha remove -dither None -colors 16 "
         "BMP3:logo-16.bmp)"},
        {"OutputIsADirectory", "icn2bmp",
         [](const fs::path& d) {
             put_icon_files(d);
             fs::create_directory(d / "sheet.bmp");
         },
         {"sheet.bmp"}, {create_failed}, "icn2bmp: sheet.bmp: cannot be created or replaced: Is a directory"},
        {"SystemIconsBlocked", "bmp2icn",
         put("sheet.bmp", sheet(), [](const fs::path& d) { fs::create_directory(d / "qel_sys2.icn"); }), {"sheet.bmp"},
         {texts::system_create_failed},
         "bmp2icn: qel_sys2.icn: cannot be created or replaced: Is a directory"},
    };
    // A PNG is read as the PNG it is, whatever its name: one cut short is told so.
    cases.push_back({"PngCutShort",
                     "bmp2lgo",
                     put("logo.bmp", starting_with("\x89PNG\r\n\x1A\n")),
                     {"logo.bmp"},
                     {read_failed, cannot_convert},
                     "bmp2lgo: logo.bmp: a PNG that ends before its end chunk (IEND): the file is cut short"});
    // What the other formats' first bytes say they are.
    const std::vector<std::pair<std::string, std::string>> signatures{
        {"\xFF\xD8\xFF\xE0", "a JPEG picture"},
        {"GIF89a", "a GIF picture"},
        {std::string("II*\0", 4), "a TIFF picture"},
        {std::string("MM\0*", 4), "a TIFF picture"},
        {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "a WebP picture"},
        {"qoif", "a QOI picture"},
        {"8BPS", "a Photoshop picture"},
        {"gimp xcf v011", "a GIMP XCF picture"},
        {std::string("\x80\x01\0\0\xE0\xA5", 6), "an Aseprite picture"},
        {std::string("\0\0\1\0\1\0", 6), "an ICO icon"},
    };
    for (const auto& [head, kind] : signatures) {
        cases.push_back({"Sniffs" + test::identifier(kind) + std::to_string(cases.size()),
                         "bmp2lgo",
                         put("logo.bmp", starting_with(head)),
                         {"logo.bmp"},
                         {not_bmp, cannot_convert},
                         "bmp2lgo: logo.bmp: this is " + kind + ", not a BMP; save it as BMP"});
    }
    if (test::full_disk_device != nullptr) {
        Case full{"FullDisk",
                  "icn2bmp",
                  [](const fs::path& d) {
                      put_icon_files(d);
                      fs::create_symlink(test::full_disk_device, d / "sheet.bmp");
                  },
                  {"sheet.bmp"},
                  {write_failed},
                  "icn2bmp: sheet.bmp: cannot be written whole: No space left on device"};
        cases.push_back(full);
    }
    if (test::has_file_size_limits) {
        Case limited{"FileTooLarge", "bmp2lgo",      put("logo.bmp", logo()),
                     {"logo.bmp"},   {write_failed}, "bmp2lgo: qel_sys4.lgo: cannot be written whole: File too large"};
        limited.limits.file_size = 1000;
        cases.push_back(limited);
    }
    return cases;
}

std::string path_of(const std::string& program)
{
    // Any name but the first three gives LGO2BMP, so a case must spell its program exactly or it
    // will run the wrong one.
    return program == "bmp2icn" ? BMP2ICN : program == "bmp2lgo" ? BMP2LGO : program == "icn2bmp" ? ICN2BMP : LGO2BMP;
}

// Carries the parameter and nothing else. GoogleTest names this suite EveryProgram/Refusal, so the
// plain TEST(Refusal, ...) further down belongs to a separate suite.
class Refusal : public testing::TestWithParam<Case> {};

// Fills the directory, runs the program in it and compares both streams in full, so that an
// additional warning or a second error line fails as surely as a wrong one.
TEST_P(Refusal, SaysWhatWasFoundOnStandardError)
{
    const Case& c = GetParam();
    const test::TempDir dir;
    c.arrange(dir.path());
    const test::RunResult r = test::run(path_of(c.program), c.args, dir.path(), c.limits);
    // The programs end with status 0 even after a refusal; only their text tells success from
    // failure.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, said(c.out));
    EXPECT_EQ(r.errors, lines({c.error}));
}

// The table is built while GoogleTest registers its tests, before any of them runs, so its cases
// must own all they use later.
INSTANTIATE_TEST_SUITE_P(EveryProgram, Refusal, testing::ValuesIn(refusals()), test::case_name);

// A host file given to a converter is refused as before, and the line after the
// refusal's names the program that draws it.
struct HostFileGiven {
    std::string name;
    std::string program;
    std::string argument;
    Bytes bytes;
    std::string first_line;  // the refusal's
    std::string drawer;
};

void PrintTo(const HostFileGiven& h, std::ostream* os)
{
    *os << h.name;
}

const Bytes logo_file_bytes = [] {
    Bytes b(15360, 0xFF);
    b[0] = 0x08;
    b[1] = 0x01;
    b[2] = 0x73;
    b[3] = 0x00;
    return b;
}();

const std::vector<HostFileGiven> host_files_given{
    {"SystemIcons", "bmp2icn", "card/qel_sys2.icn", Bytes(32768, 0), "starts with 00 00 00 00 00 00 00 00", "icn2bmp"},
    {"BootIconsInAnotherFolderAndCase", "bmp2icn", "card/QEL_SYS5.IC2", Bytes(1024, 0x11),
     "starts with 11 11 11 11 11 11 11 11", "icn2bmp"},
    {"LogoByName", "bmp2lgo", "card/qel_sys4.lgo", logo_file_bytes, "starts with 08 01 73 00 FF FF FF FF", "lgo2bmp"},
    {"LogoByItsHeader", "bmp2lgo", "backup.lgo", logo_file_bytes, "starts with 08 01 73 00 FF FF FF FF", "lgo2bmp"},
    {"LogoToTheIconConverter", "bmp2icn", "qel_sys4.lgo", logo_file_bytes, "starts with 08 01 73 00 FF FF FF FF",
     "lgo2bmp"},
};

class HostFileGivenToAConverter : public testing::TestWithParam<HostFileGiven> {};

TEST_P(HostFileGivenToAConverter, NamesTheProgramThatDrawsIt)
{
    const HostFileGiven& h = GetParam();
    const test::TempDir dir;
    fs::create_directory(dir / "card");
    test::write_file(dir / h.argument, h.bytes);
    const test::RunResult r = test::run(path_of(h.program), {h.argument}, dir.path());
    EXPECT_EQ(r.output, said({not_bmp, cannot_convert}));
    const std::string file = h.program + ": " + h.argument + ": ";
    EXPECT_EQ(r.errors, lines({file + h.first_line + ", not with \"BM\" (42 4D); save it as BMP",
                               file + "is a host file, no picture; " + h.drawer +
                                   " OUT.bmp, run in its folder, draws it as a picture"}));
}

INSTANTIATE_TEST_SUITE_P(Converters, HostFileGivenToAConverter, testing::ValuesIn(host_files_given), test::case_name);

// In the host files' own folder the file given is an output too: that refusal comes
// first, and the same line follows it.
TEST(HostFileGivenToAConverter, InItsOwnFolderIsTheOutputToo)
{
    const test::TempDir dir;
    test::write_file(dir / "qel_sys4.lgo", logo_file_bytes);
    const test::RunResult r = test::run(BMP2LGO, {"qel_sys4.lgo"}, dir.path());
    EXPECT_EQ(r.output, said({same_file, cannot_convert}));
    EXPECT_EQ(r.errors, lines({"bmp2lgo: qel_sys4.lgo: is a host file, no picture; lgo2bmp OUT.bmp, run in its "
                               "folder, draws it as a picture"}));
}

// A sheet the user may not read, run as another user where the tests run as root.
TEST(Refusal, PermissionDenied)
{
    // On a platform without permission bits the sheet could not be made unreadable, so there is
    // nothing to test.
    if (!test::has_permission_bits) {
        GTEST_SKIP() << "no permission bits here";
    }
    const test::TempDir dir;
    test::write_file(dir / "sheet.bmp", sheet());
    // The folder is opened to everyone because the run may happen under another user id, which
    // must still be able to enter it. The sheet loses its bits only after it has been written.
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(dir / "sheet.bmp", fs::perms::none);
    // Root reads a file whatever its permission bits say, so under root the program is started
    // through setpriv with user and group 65534 and no further groups. Any other user is already
    // kept out of a file without permissions, even as its owner.
    const test::RunResult r =
        runs_as_root()
            ? test::run("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", BMP2ICN, "sheet.bmp"},
                        dir.path())
            : test::run(BMP2ICN, {"sheet.bmp"}, dir.path());
    EXPECT_EQ(r.output, said({open_failed}));
    EXPECT_EQ(r.errors, lines({"bmp2icn: sheet.bmp: cannot be opened for reading: Permission denied"}));
}

// bmp2icn's warnings and note after a sheet it converts; "finished" as ever.
struct Warned {
    std::string name;
    std::function<Bytes()> file;
    std::vector<std::string> errors;  // the lines after "bmp2icn: sheet.bmp: "
    std::vector<std::string> options = {};
};

void PrintTo(const Warned& w, std::ostream* os)
{
    *os << w.name;
}

// Turns 0xRRGGBB values into colour table entries in the file's order, blue first: 0x123456
// becomes 56, 34, 12 and a zero byte.
std::vector<test::Colour> colours(std::vector<std::uint32_t> rgb, std::size_t size)
{
    std::vector<test::Colour> table;
    for (std::uint32_t c : rgb) {
        table.push_back(
            {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c >> 16), 0});
    }
    // Entries beyond the given ones become dark grey, so the table has the full length its bit
    // depth needs. The drawings below use only indices whose colours they list, so the grey is
    // never the colour of a pixel.
    table.resize(size, test::Colour{0x40, 0x40, 0x40, 0});
    return table;
}

// A sheet of `bits` whose pixels take `pixel`'s indices under the colour table `rgb`.
std::function<Bytes()> drawn(int bits, std::vector<std::uint32_t> rgb, test::Pixel pixel)
{
    // The outer capture copies, since this function has returned by the time the sheet is built.
    // The inner one may refer to those copies because sheet() uses it before returning.
    return [=] {
        return sheet([&](test::BmpRecipe& r) {
            r.bit_count = static_cast<std::uint16_t>(bits);
            // The table has 2 to the power of `bits` entries: 2 at 1 bit, 16 at 4 bits, 256 at 8
            // bits.
            r.palette = colours(rgb, std::size_t{1} << bits);
            r.pixel = pixel;
        });
    };
}

// The command every colour-table warning gives: the sheet read by its colours' brightness.
const std::string by_brightness = "bmp2icn --threshold 128 sheet.bmp reads the sheet by brightness";

// Index 0 in every other column, and between them 1 and 2 in as many pixels, by rows.
unsigned split(int x, int y)
{
    // On a sheet of 512 x 544 the 256 odd columns are shared by 272 even and 272 odd rows, so
    // indices 1 and 2 get 69632 pixels each, an exact tie.
    return x % 2 == 0 ? 0U : 1U + static_cast<unsigned>(y % 2);
}

// Index 0 in every fourth column, 2 in the next, 1 elsewhere.
unsigned look_alike(int x, int)
{
    return x % 4 == 0 ? 0U : x % 4 == 1 ? 2U : 1U;
}

// Black strokes on a white background, every third column black.
unsigned strokes(int x, int)
{
    // Column 0 and every third one after it take index 1, 171 of 512 columns, and the rest take
    // index 0. As index 1 is the only other index used, it is the one that index 0 is compared
    // with, whatever colours the case gives the two.
    return x % 3 == 0 ? 1U : 0U;
}

const std::vector<Warned> warned{
    // GIMP's conversion at 255 colours: an unused colour at index 0, the picture in 1 and 2.
    {"IndexZeroUnused",
     drawn(8, {0x123456, 0x000000, 0xFFFFFF}, [](int x, int y) { return 1U + sheet_pixel(x, y) % 2; }),
     {"warning: no pixel of the icons is ink: colour index 0 (#123456), the ink, is not used; the files are blank: "
      "bmp2icn --threshold 128 sheet.bmp reads the sheet by brightness (or draw with index 0, or put the ink colour "
      "first in the colour map)"}},
    // Index 0 unused and nothing dark elsewhere: brightness would read it blank too.
    {"IndexZeroUnusedAllLight",
     drawn(8, {0x000000, 0xFFFFFF, 0xEEEEEE}, [](int x, int y) { return 1U + sheet_pixel(x, y) % 2; }),
     {"warning: no pixel of the icons is ink: colour index 0 (#000000), the ink, is not used; the files are blank: "
      "draw with index 0, or put the ink colour first in the colour map"}},
    {"Solid",
     drawn(8, {0x000000}, [](int, int) { return 0U; }),
     {"warning: every pixel of the icons is ink, colour index 0 (#000000); the files are solid: draw the background "
      "with another index"}},
    // mtPaint's black and white: white at index 0, the background.
    {"WhiteAtIndexZero",
     drawn(1, {0xFFFFFF, 0x000000}, strokes),
     {"warning: colour index 0 (#FFFFFF), the ink, is light and the icons come out inverted: 270336 pixels of the "
      "icons come out otherwise than their brightness says; the first is (0, 0), index 1 (#000000), which became "
      "paper though it is dark: " +
      by_brightness}},
    // Green is lighter than magenta by luma (150 to 105), darker by the plain mean (85 to 170).
    {"LumaSaysLighter",
     drawn(4, {0x00FF00, 0xFF00FF}, strokes),
     {"warning: colour index 0 (#00FF00), the ink, is light and the icons come out inverted: 270336 pixels of the "
      "icons come out otherwise than their brightness says; the first is (0, 0), index 1 (#FF00FF), which became "
      "paper though it is dark: " +
      by_brightness}},
    {"LumaSaysDarker", drawn(4, {0xFF00FF, 0x00FF00}, strokes), {}},
    // Mid-grey at index 0 (luma 128, paper by brightness) in half the pixels, black in a
    // quarter: both come out otherwise than their brightness says.
    {"GreyIndexZeroBlackBeside",
     drawn(8, {0x808080, 0x000000, 0xFFFFFF}, split),
     {"warning: colour index 0 (#808080), the ink, is light: 202752 pixels of the icons come out otherwise than "
      "their brightness says; the first is (0, 0), index 0 (#808080), which became ink though it is light: " +
      by_brightness}},
    // A highlight colour at index 0 under a black drawing (Pillow's palette [yellow, black,
    // white]): yellow in every eighth column of the even rows, 16384 + 512 pixels; black in
    // every third column elsewhere, 171 * 512 - 22 * 256 + 86 * 32 - 11 * 16 = 84496.
    {"HighlightAtIndexZero",
     drawn(8, {0xFFFF00, 0x000000, 0xFFFFFF},
           [](int x, int y) { return x % 8 == 0 && y % 2 == 0 ? 0U
                                     : x % 3 == 0             ? 1U
                                                              : 2U; }),
     {"warning: colour index 0 (#FFFF00), the ink, is light: 101392 pixels of the icons come out otherwise than "
      "their brightness says; the first is (0, 0), index 0 (#FFFF00), which became ink though it is light: " +
      by_brightness}},
    // At most twice the part used: read whole, the ink above and to the right counted.
    {"TallerInkAbove",
     [] { return sheet([](test::BmpRecipe& r) { r.height = 600; }); },
     {"warning: 512 x 600 pixels; only the bottom 544 rows and the left 512 columns are used, and 4613 ink pixels "
      "lie outside them (the first (0, 0)): move the icons into that part"}},
    {"WiderInkRight",
     [] {
         return sheet([](test::BmpRecipe& r) {
             r.width = 1024;
             r.pixel = [](int x, int y) { return x >= 512 && (x != 700 || y != 100) ? 3U : sheet_pixel(x, y); };
         });
     },
     {"warning: 1024 x 544 pixels; only the bottom 544 rows and the left 512 columns are used, and 1 ink pixels lie "
      "outside them (the first (700, 100)): move the icons into that part"}},
    {"TallerPaperAbove",
     [] {
         return sheet([](test::BmpRecipe& r) {
             r.height = 600;
             r.pixel = [](int x, int y) { return y < 56 ? 3U : sheet_pixel(x, y - 56); };
         });
     },
     {"note: 512 x 600 pixels; only the bottom 544 rows and the left 512 columns are used"}},
    // The same stored top row first, and in true colour, its ink found by the row decoder.
    {"TallerTopDownInkAbove",
     [] { return sheet([](test::BmpRecipe& r) { r.height = -600; }); },
     {"warning: 512 x 600 pixels; only the bottom 544 rows and the left 512 columns are used, and 4613 ink pixels "
      "lie outside them (the first (0, 0)): move the icons into that part"}},
    {"TrueColourInkAboveAndRight",
     [] {
         return sheet([](test::BmpRecipe& r) {
             r.bit_count = 24;
             r.width = 600;
             r.height = 600;
             r.pixel = [](int x, int y) {
                 const bool ink = (x == 7 && y == 30) || (x == 550 && y == 300) || (x < 512 && y >= 56 && x % 9 == 0);
                 return ink ? 0U : 0xFFFFFFU;
             };
         });
     },
     {"warning: 600 x 600 pixels; only the bottom 544 rows and the left 512 columns are used, and 2 ink pixels lie "
      "outside them (the first (7, 30)): move the icons into that part"}},
    // Larger than twice the part used: the rest is not read.
    {"Wider",
     [] { return sheet([](test::BmpRecipe& r) { r.width = 2048; }); },
     {"note: 2048 x 544 pixels; only the bottom 544 rows and the left 512 columns are used (the rest was not read)"}},
    {"Normal", [] { return sheet(); }, {}},
    // Near-black at index 2 in every fourth column: 128 of each system-icon row's 512
    // pixels and 64 of each boot row's 256.
    {"LookAlike",
     drawn(8, {0x000000, 0xFFFFFF, 0x101010}, look_alike),
     {"warning: colours other than index 0 (#000000), the ink, are dark: 67584 pixels of the icons come out "
      "otherwise than their brightness says; the first is (1, 0), index 2 (#101010), which became paper though it is "
      "dark: " +
      by_brightness}},
    {"LookAlikeByBrightness",
     drawn(8, {0x000000, 0xFFFFFF, 0x101010}, look_alike),
     {"note: 67584 pixels were neither black nor white (the first (1, 0), #101010); 67584 of them became ink, darker "
      "than luma 128; --threshold N (1 to 255) moves the line"},
     {"--threshold", "128"}},
    {"GreyAboveTheLine",
     drawn(8, {0x000000, 0xFFFFFF, 0x101010}, look_alike),
     {"note: 67584 pixels were neither black nor white (the first (1, 0), #101010); 0 of them became ink, darker than "
      "luma 16; --threshold N (1 to 255) moves the line"},
     {"--threshold=16"}},
    {"WhiteAtIndexZeroByBrightness", drawn(1, {0xFFFFFF, 0x000000}, strokes), {}, {"--threshold", "128"}},
};

class Warning : public testing::TestWithParam<Warned> {};

TEST_P(Warning, FollowsTheConversion)
{
    const Warned& w = GetParam();
    const test::TempDir dir;
    test::write_file(dir / "sheet.bmp", w.file());
    std::vector<std::string> args = w.options;
    args.push_back("sheet.bmp");
    const test::RunResult r = test::run(BMP2ICN, args, dir.path());
    EXPECT_EQ(r.output, said({finished}));
    std::vector<std::string> each;
    for (const std::string& e : w.errors) {
        each.push_back("bmp2icn: sheet.bmp: " + e);
    }
    EXPECT_EQ(r.errors, lines(each));
    EXPECT_TRUE(fs::is_regular_file(dir / "qel_sys2.icn") && fs::is_regular_file(dir / "qel_sys5.ic2"));
}

INSTANTIATE_TEST_SUITE_P(Sheets, Warning, testing::ValuesIn(warned), test::case_name);

TEST(Warning, NoneForANormalLogoOrDrawing)
{
    const test::TempDir dir;
    test::write_file(dir / "logo.bmp", logo());
    put_icon_files(dir.path());
    // The order of the runs matters: bmp2lgo writes the qel_sys4.lgo that lgo2bmp then reads, as
    // no logo file is put there beforehand. icn2bmp reads the icon files written above.
    for (const auto& [program, argument] : std::vector<std::pair<std::string, std::string>>{
             {BMP2LGO, "logo.bmp"}, {LGO2BMP, "back.bmp"}, {ICN2BMP, "sheet.bmp"}}) {
        const test::RunResult r = test::run(program, {argument}, dir.path());
        EXPECT_EQ(r.output, said({finished})) << program;
        EXPECT_EQ(r.errors, "") << program;
    }
}

// The reverse programs write over nothing but a new file, an empty one or, with
// --force, a picture: a drawing of the user's is never lost to a slip of the argument.
struct Destination {
    std::string name;
    std::string program;
    bool force;
    // Prepares the destination and returns the argument naming it, because an absolute path is
    // known only once the temporary directory exists.
    std::function<std::string(const fs::path& dir)> arrange;  // gives the argument
    std::string error;                                        // after "PROGRAM: ARGUMENT: "; empty: written
};

void PrintTo(const Destination& d, std::ostream* os)
{
    *os << d.name;
}

// The refusal depends on the destination's name alone: it is expected both where a file of that
// name exists and where none was created.
const std::string host_name = "has the name of a host file; name a BMP file to write, such as picture.bmp";

// An earlier drawing: a small BMP as the tests' writer makes it.
Bytes drawing()
{
    test::BmpRecipe recipe;
    recipe.width = 16;
    recipe.height = 8;
    recipe.pixel = [](int x, int y) { return static_cast<unsigned>(x ^ y); };
    return make_bmp(recipe);
}

// A PNG of one grey pixel, its chunks' CRCs as zlib gives them.
const Bytes png_picture = [] {
    const std::string_view bytes{
        "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x00\x00"
        "\x00\x00\x3A\x7E\x9B\x55\x00\x00\x00\x0A\x49\x44\x41\x54\x78\x9C\x63\x60\x00\x00\x00\x02\x00\x01\x48\xAF\xA4"
        "\x71\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82",
        67};
    return Bytes(bytes.begin(), bytes.end());
}();

// `name` in the run's folder holding `bytes`, given as the argument.
std::function<std::string(const fs::path&)> existing(const std::string& name, const Bytes& bytes)
{
    return [name, bytes](const fs::path& d) {
        test::write_file(d / name, bytes);
        return name;
    };
}

// `name`, not there, given as the argument.
std::function<std::string(const fs::path&)> named(const std::string& name)
{
    if (name.find('/') != std::string::npos) {
        return [name](const fs::path& d) {
            fs::create_directories(d / fs::path(name).parent_path());
            return name;
        };
    }
    return [name](const fs::path&) { return name; };
}

std::string not_a_picture_name(const std::string& instead)
{
    return "a picture is written as .bmp or .png; name the file to write so, such as " + instead;
}

const std::string sheet_exists =
    "exists already; bmp2icn mine.bmp converts it into host files, --force replaces it "
    "with the picture";
const std::string logo_exists =
    "exists already; bmp2lgo mine.bmp converts it into host files, --force replaces it "
    "with the picture";

const std::vector<Destination> destinations{
    {"HostFileRelative", "icn2bmp", true,
     [](const fs::path& d) {
         // The file lies in a subfolder so that it is not icn2bmp's own input of the same name;
         // naming that input would give the same-file refusal instead.
         fs::create_directory(d / "a");
         test::write_file(d / "a" / "qel_sys2.icn", Bytes(32768, 0x5A));
         return std::string("a/qel_sys2.icn");
     },
     host_name},
    {"HostFileAbsolute", "lgo2bmp", true, [](const fs::path& d) { return (d / "qel_sys5.ic2").string(); }, host_name},
    {"HostFileOtherCase", "lgo2bmp", false, [](const fs::path&) { return std::string("Qel_Sys2.ICN"); }, host_name},
    {"BmpKept", "icn2bmp", false, existing("mine.bmp", drawing()), sheet_exists},
    {"BmpKeptByLgo2bmp", "lgo2bmp", false, existing("mine.bmp", drawing()), logo_exists},
    {"BmpForced", "icn2bmp", true, existing("mine.bmp", drawing()), ""},
    {"PngKept", "lgo2bmp", false, existing("mine.bmp", png_picture), logo_exists},
    {"PngForced", "lgo2bmp", true, existing("mine.bmp", png_picture), ""},
    {"EmptyReplaced", "icn2bmp", false, existing("out.bmp", {}), ""},
    {"EmptyForced", "lgo2bmp", true, existing("out.bmp", {}), ""},
    {"MissingWritten", "icn2bmp", false, [](const fs::path&) { return std::string("new.bmp"); }, ""},
    {"MissingForced", "lgo2bmp", true, [](const fs::path&) { return std::string("new.bmp"); }, ""},
    {"NotBmp", "icn2bmp", true, existing("notes.bmp", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}),
     "an existing file of 6 bytes that is no BMP (it starts with 68 65 6C 6C 6F 0A); name a BMP file to write"},
    {"NotBmpUnforced", "lgo2bmp", false, existing("notes.bmp", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}),
     "an existing file of 6 bytes that is no BMP (it starts with 68 65 6C 6C 6F 0A); name a BMP file to write"},
    {"TextStartingWithBM", "icn2bmp", true, existing("notes.bmp", Bytes{'B', 'M', 'I', ':', ' ', '2', '2', '.', '1'}),
     "an existing file of 9 bytes that is no BMP (it starts with 42 4D 49 3A 20 32 32 2E); name a BMP file to write"},
    {"PixelsPastTheEnd", "lgo2bmp", true,
     existing("cut.bmp",
              [] {
                  Bytes b = drawing();
                  b.resize(60);  // the headers say the pixels start at 1078
                  return b;
              }()),
     "an existing file of 60 bytes that is no BMP (it starts with 42 4D B6 04 00 00 00 00); name a BMP file to write"},
    {"HeaderSizeNoWriterUses", "icn2bmp", true,
     existing("odd.bmp",
              [] {
                  Bytes b = drawing();
                  b[14] = 41;
                  return b;
              }()),
     "an existing file of 1206 bytes that is no BMP (it starts with 42 4D B6 04 00 00 00 00); name a BMP file to "
     "write"},
    {"PngSignatureAlone", "lgo2bmp", true, existing("logo.png", starting_with("\x89PNG\r\n\x1A\n")),
     "an existing file of 14 bytes that is no BMP (it is a PNG picture); name a BMP file to write"},
    // Only a picture's name is written: .bmp or .png.
    {"JpegEnding", "icn2bmp", false, named("preview.jpg"), not_a_picture_name("preview.bmp")},
    {"NoEnding", "lgo2bmp", true, named("a"), not_a_picture_name("a.bmp")},
    {"PictureEndingThenAnother", "icn2bmp", true, named("a.bmp.txt"), not_a_picture_name("a.bmp")},
    {"ExistingTextByItsName", "lgo2bmp", true, existing("notes.txt", Bytes{'h', 'i', '\n'}),
     not_a_picture_name("notes.bmp")},
    {"EndingInAFolderOnly", "icn2bmp", false, named("my.pics/out"), not_a_picture_name("my.pics/out.bmp")},
};

class BmpOnly : public testing::TestWithParam<Destination> {};

TEST_P(BmpOnly, WritesOverNothingElse)
{
    const Destination& d = GetParam();
    const test::TempDir dir;
    put_icon_files(dir.path());
    put_logo_file(dir.path());
    const std::string argument = d.arrange(dir.path());
    const fs::path target = fs::path(argument).is_absolute() ? fs::path(argument) : dir / argument;
    const bool existed = fs::exists(target);
    const Bytes before = existed ? test::read_file(target) : Bytes{};
    std::vector<std::string> args{argument};
    if (d.force) {
        args.insert(args.begin(), "--force");
    }
    const test::RunResult r = test::run(path_of(d.program), args, dir.path());
    if (d.error.empty()) {
        EXPECT_EQ(r.output, said({finished}));
        EXPECT_EQ(r.errors, "");
        EXPECT_GT(test::read_file(target).size(), 1000U);
        EXPECT_EQ(test::read_file(target)[0], 'B');
        return;
    }
    EXPECT_EQ(r.output, said({name_a_bmp_output, cannot_convert}));
    EXPECT_EQ(r.errors, lines({d.program + ": " + argument + ": " + d.error}));
    EXPECT_EQ(fs::exists(target), existed);
    if (existed) {
        EXPECT_EQ(test::read_file(target), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Destinations, BmpOnly, testing::ValuesIn(destinations), test::case_name);

// A picture's name is written in any letter case, a BMP or a PNG as it says, and a
// device takes the bytes whatever its name.
TEST(BmpOnly, PictureNamesInAnyCaseAndDevicesAreWritten)
{
    const std::pair<std::string, std::string_view> names[] = {
        {"a.bmp", "BM"}, {"B.BMP", "BM"}, {"c.png", "\x89PNG"}, {"D.PNG", "\x89PNG"}};
    for (const char* program : {ICN2BMP, LGO2BMP}) {
        const test::TempDir dir;
        put_icon_files(dir.path());
        put_logo_file(dir.path());
        for (const auto& [name, signature] : names) {
            SCOPED_TRACE(std::string(program) + " " + name);
            EXPECT_EQ(test::run(program, {name}, dir.path()).output, said({finished}));
            const Bytes written = test::read_file(dir / name);
            EXPECT_EQ(std::string(written.begin(), written.begin() + static_cast<long>(signature.size())), signature);
        }
#ifdef _WIN32
        const char* const null_device = "NUL";
#else
        const char* const null_device = "/dev/null";
#endif
        EXPECT_EQ(test::run(program, {null_device}, dir.path()).output, said({finished}));
    }
}

TEST(BmpOnly, RefusesALinkToAHostFile)
{
    if (!test::has_symlinks) {
        GTEST_SKIP() << "no symbolic links here";
    }
    const test::TempDir dir;
    put_icon_files(dir.path());
    // The folder exists so that writing through the link would really create the file; without it
    // the last check would hold whatever the program did.
    fs::create_directory(dir / "card");
    // The link has a harmless name and points to a file that does not exist, so the refusal must
    // come from following the link and reading its target's name. The target is relative to the
    // link's own folder, and its mixed case must match as well.
    fs::create_symlink("card/QEL_SYS4.lgo", dir / "picture.bmp");
    const test::RunResult r = test::run(ICN2BMP, {"picture.bmp"}, dir.path());
    EXPECT_EQ(r.output, said({name_a_bmp_output, cannot_convert}));
    EXPECT_EQ(r.errors, lines({"icn2bmp: picture.bmp: " + host_name}));
    EXPECT_FALSE(fs::exists(dir / "card" / "QEL_SYS4.lgo"));
}

// Beside the host files, the argument that names one of the program's own inputs is
// still the same-file refusal, before the BMP-only rule.
TEST(BmpOnly, SameFileComesFirst)
{
    const test::TempDir dir;
    put_logo_file(dir.path());
    const test::RunResult r = test::run(LGO2BMP, {"qel_sys4.lgo"}, dir.path());
    // This argument breaks two rules, being both lgo2bmp's input and the name of a host file.
    // Expecting same_file here, and not name_a_bmp_output, fixes which check runs first.
    EXPECT_EQ(r.output, said({same_file, cannot_convert}));
    EXPECT_EQ(r.errors,
              lines({"lgo2bmp: qel_sys4.lgo: is the input qel_sys4.lgo itself; name a new BMP file to write"}));
}

}  // namespace
