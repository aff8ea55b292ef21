/*
 * Words the facts behind a refusal or a warning as one line of standard error for the user. Each
 * reporting function picks its wording from the facts it is given and hands a printf format to
 * diagnostics::line, with the file concerned or null when the line is about the command line. None
 * of them ends the run or returns a status, so that stays with the caller. The helpers at the top
 * name a file's kind or a compression, or show bytes in hex; colour_text at the end prints nothing
 * and gives its text back.
 */
#include "cli/details.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bmp/colour.hpp"
#include "cli/diagnostics.hpp"
#include "cli/shell.hpp"

namespace details {

namespace {

using diagnostics::Kind;
using diagnostics::line;
using diagnostics::reason;

// What a file is when its first bytes say so, by the signatures the common picture
// formats begin with (a signature may start past the first byte, `at`).
struct Signature {
    std::size_t at;
    std::string_view bytes;
    const char* name;
};
// Signatures with a zero byte in them give their length of 4 outright. Built from the bare
// literal, the view would stop at the first zero: the ICO one would be empty and so match every
// file. The first match in this order wins.
constexpr std::array signatures{
    Signature{0, "\x89PNG\r\n\x1A\n", "a PNG picture"},
    Signature{0, "\xFF\xD8\xFF", "a JPEG picture"},
    Signature{0, "GIF87a", "a GIF picture"},
    Signature{0, "GIF89a", "a GIF picture"},
    Signature{0, {"II*\0", 4}, "a TIFF picture"},
    Signature{0, {"MM\0*", 4}, "a TIFF picture"},
    Signature{8, "WEBP", "a WebP picture"},
    Signature{0, "qoif", "a QOI picture"},
    Signature{0, "8BPS", "a Photoshop picture"},
    Signature{0, "gimp xcf", "a GIMP XCF picture"},
    Signature{4, "\xE0\xA5", "an Aseprite picture"},
    Signature{0, {"\0\0\1\0", 4}, "an ICO icon"},
};

// Null when no signature fits. The length is tested before the bytes are compared, so a short
// `first` is never read past its end: the WebP entry needs 8 + 4 = 12 bytes before it is looked
// at.
const char* file_kind(std::span<const unsigned char> first)
{
    for (const Signature& s : signatures) {
        if (first.size() >= s.at + s.bytes.size() &&
            std::memcmp(first.data() + s.at, s.bytes.data(), s.bytes.size()) == 0) {
            return s.name;
        }
    }
    return nullptr;
}

// The first bytes in hex, "42 4D ...", at most 8 of them.
using HexText = std::array<char, 3 * 8 + 1>;
HexText hex(std::span<const unsigned char> first)
{
    // Zero-filled, so an empty `first` gives an empty string.
    HexText text{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < first.size() && i < 8; ++i) {
        // The first byte takes two characters and each later one three, with its blank in front:
        // 42 4D 36 moves `at` to 2, 5 and 8. Eight bytes make 2 + 7 * 3 = 23 characters, which
        // leaves room in the 25 for the closing zero.
        std::snprintf(text.data() + at, text.size() - at, i == 0 ? "%02X" : " %02X", first[i]);
        at += i == 0 ? 2 : 3;
    }
    return text;
}

// Null for a value without a name here, so a caller either tests the result or passes only values
// listed below.
const char* compression_name(std::uint32_t compression)
{
    switch (compression) {
    case bmp::compression::BI_RLE8: return "RLE8";
    case bmp::compression::BI_RLE4: return "RLE4";
    case bmp::compression::BI_BITFIELDS: return "bit fields";
    case bmp::compression::BI_ALPHABITFIELDS: return "bit fields with alpha";
    case 4: return "JPEG inside";
    case 5: return "PNG inside";
    default: return nullptr;
    }
}

// Lengths and offsets as printf takes them alike everywhere.
constexpr unsigned long long ull(std::uintmax_t value)
{
    return static_cast<unsigned long long>(value);
}

constexpr const char* save_again = "save it again as a plain (uncompressed) BMP";

}  // namespace

void usage(const command_line::Usage& usage)
{
    // The views need not end in a zero byte, so each goes out as %.*s with its length, which
    // printf takes as an int.
    line(Kind::detail, nullptr, "usage: %.*s %.*s; %.*s --help tells more", static_cast<int>(usage.program.size()),
         usage.program.data(), static_cast<int>(usage.argument.size()), usage.argument.data(),
         static_cast<int>(usage.program.size()), usage.program.data());
}

// Null means that --threshold was the last argument and had no value, as argument() in
// command_line.cpp tells it; a value that was given but refused is quoted back. "--threshold=0" is
// shown as "--threshold 0" too.
void bad_threshold(const char* given)
{
    if (given == nullptr) {
        line(Kind::detail, nullptr,
             "--threshold needs a number from %u to %u (%u is mid-grey): --threshold %u or --threshold=%u",
             bmp::min_threshold, bmp::max_threshold, bmp::default_threshold, bmp::default_threshold,
             bmp::default_threshold);
    } else {
        line(Kind::detail, nullptr, "--threshold %s: the threshold is a whole number from %u to %u (%u is mid-grey)",
             given, bmp::min_threshold, bmp::max_threshold, bmp::default_threshold);
    }
}

void unknown_option(const char* given, std::string_view options)
{
    line(Kind::detail, nullptr,
         "%s is no option; the options are %.*s (a file name that starts with '-' goes after --)", given,
         static_cast<int>(options.size()), options.data());
}

// `count` must be at least 1, and `named` must hold the names that its branch reads: up to three
// of them, but only two once `count` passes 3. Three files are all named, so that the last form
// starts at "2 more files": a count of 5 gives two names and "3 more files".
void further_files(std::span<const char* const> named, std::size_t count, bool written)
{
    const char* const done = written ? "written" : "converted";
    if (count == 1) {
        line(Kind::warning, nullptr, "one picture a run: %s was not %s", named[0], done);
    } else if (count == 2) {
        line(Kind::warning, nullptr, "one picture a run: %s and %s were not %s", named[0], named[1], done);
    } else if (count == 3) {
        line(Kind::warning, nullptr, "one picture a run: %s, %s and %s were not %s", named[0], named[1], named[2],
             done);
    } else {
        line(Kind::warning, nullptr, "one picture a run: %s, %s and %llu more files were not %s", named[0], named[1],
             ull(count - 2), done);
    }
}

// The error number comes as an argument, not from errno here, so calls made between the failure
// and this line cannot change it.
void cannot_open(const char* file, int error)
{
    line(Kind::detail, file, "cannot be opened for reading: %s", reason(error));
}

void host_file_cannot_open(const char* file, int error)
{
    line(Kind::detail, file, "cannot be opened for reading: %s; it is read from the current directory", reason(error));
}

void host_file_short(const char* file, std::uintmax_t got, std::size_t needed)
{
    line(Kind::detail, file, "%llu bytes; the file needs %llu", ull(got), ull(needed));
}

void output_is_input(const char* file, const char* input)
{
    line(Kind::detail, file, "is the input %s itself; name a new BMP file to write", input);
}

void destination_is_host_file(const char* file)
{
    line(Kind::detail, file, "has the name of a host file; name a BMP file to write, such as picture.bmp");
}

void destination_is_not_bmp(const char* file, std::uintmax_t size, std::span<const unsigned char> first)
{
    const char* kind = file_kind(first);
    // The array hex() returns is a temporary that lives until the end of this statement, so its
    // data() must be used inside the call and not be kept in a pointer beforehand. A file holding
    // "hello" is told as "it starts with 68 65 6C 6C 6F".
    line(Kind::detail, file, "an existing file of %llu bytes that is no BMP (%s %s); name a BMP file to write",
         ull(size), kind != nullptr ? "it is" : "it starts with", kind != nullptr ? kind : hex(first).data());
}

void destination_exists(const char* file, const char* converter)
{
    // One object shared by all calls; what file_word returns is used up within the same statement.
    static shell::Word word;
    line(Kind::detail, file, "exists already; %s %s converts it into host files, --force replaces it with the picture",
         converter, shell::file_word(file, word));
}

// The name to propose comes in two parts, so that the caller need not join them: "picture" and
// ".bmp" print as "picture.bmp".
void destination_not_a_picture_name(const char* file, std::string_view suggestion, const char* added)
{
    line(Kind::detail, file, "a picture is written as .bmp or .png; name the file to write so, such as %.*s%s",
         static_cast<int>(suggestion.size()), suggestion.data(), added);
}

void destination_unreadable(const char* file, int error)
{
    line(Kind::detail, file,
         "an existing file that cannot be read to tell whether it is a picture (%s); name a new file to write",
         reason(error));
}

void host_file_given(const char* file, const char* reverse)
{
    line(Kind::detail, file, "is a host file, no picture; %s OUT.bmp, run in its folder, draws it as a picture",
         reverse);
}

void core_header(const char* file)
{
    line(Kind::detail, file, "has the %u-byte core header, which is not read; %s with the %u-byte header",
         static_cast<unsigned>(bmp::core_header_size), save_again, static_cast<unsigned>(bmp::short_header));
}

// `error` is an errno value or one of two codes of the program's own, outputs_one_file and
// destination_changed. Those two are tested first because reason() at the end is for the system's
// errors. `opened` matters only to that last line, where it tells a failed write from a failed
// creation or replacement.
void output_failed(const char* file, bool opened, int error, unsigned lock_wait_milliseconds)
{
    if (error == outputs_one_file) {
        line(Kind::detail, file,
             "leads to the same file as the run's other output, so neither is written; "
             "remove the link between them");
        return;
    }
    if (error == destination_changed) {
        line(Kind::detail, file,
             "no longer led to what the run had looked at (another program or user changed what the name leads "
             "to meanwhile), so it is not written; look at what is there now");
        return;
    }
    // POSIX lets these two be one value or two, so they are compared with || here; as cases of a
    // switch they would clash where they are equal.
    if (error == EWOULDBLOCK || error == EAGAIN) {
        line(Kind::detail, file,
             "its folder stayed locked by another run for %u seconds; try again when it has finished",
             lock_wait_milliseconds / 1000);
        // Whole seconds, rounded down: 2500 milliseconds are told as 2.
        return;
    }
    line(Kind::detail, file, "%s: %s", opened ? "cannot be written whole" : "cannot be created or replaced",
         reason(error));
}

void not_bmp(const char* file, std::span<const unsigned char> first)
{
    // A known format is named, since that helps more than its bytes; the hex is for the rest.
    const char* kind = file_kind(first);
    if (kind != nullptr) {
        line(Kind::detail, file, "this is %s, not a BMP; save it as BMP", kind);
    } else {
        line(Kind::detail, file, "starts with %s, not with \"BM\" (42 4D); save it as BMP", hex(first).data());
    }
}

void file_header_short(const char* file, std::uintmax_t got)
{
    line(Kind::detail, file, "%llu bytes; a BMP needs at least %u, its file header", ull(got),
         static_cast<unsigned>(bmp::file_header_size));
}

// The order of the tests matters. An offset inside the file header is wrong whatever the file's
// length, so it comes first. The second case needs a known size: offset 1078 in a file of 500
// bytes is past its end. With no size, as on a pipe, the same file comes to the last case, which
// tells the bytes that were read instead.
void header_area_short(const char* file, std::uint32_t off_bits, std::optional<std::uintmax_t> size, std::uintmax_t got)
{
    if (off_bits < bmp::file_header_size) {
        line(Kind::detail, file, "the pixel data is said to start at offset %u, inside the %u-byte file header; %s",
             static_cast<unsigned>(off_bits), static_cast<unsigned>(bmp::file_header_size), save_again);
    } else if (size && off_bits > *size) {
        line(Kind::detail, file, "the pixel data is said to start at offset %u, past the file's %llu bytes; %s",
             static_cast<unsigned>(off_bits), ull(*size), "the file is cut short or damaged");
    } else {
        line(Kind::detail, file, "the headers need %u bytes, the file has %llu; the file is cut short",
             static_cast<unsigned>(off_bits), ull(got));
    }
}

void bit_count(const char* file, unsigned bits)
{
    line(Kind::detail, file, "%u bits a pixel; 1, 2, 4, 8, 16, 24 or 32 bits are taken", bits);
}

void coding(const char* file, unsigned bits, std::uint32_t compression)
{
    const char* name = compression_name(compression);
    const char* what = "plain rows, bit fields on 16 or 32 bits, RLE8 on 8 bits or RLE4 on 4 bits are taken";
    // These four are taken at some bit counts, so the line names the picture's own: "RLE8 on a
    // 4-bit picture". A named coding outside them is refused at every depth and needs no bit
    // count, and one without a name is given by its number.
    if (compression == bmp::compression::BI_RLE8 || compression == bmp::compression::BI_RLE4 ||
        compression == bmp::compression::BI_BITFIELDS || compression == bmp::compression::BI_ALPHABITFIELDS) {
        line(Kind::detail, file, "%s on a %u-bit picture; %s", name, bits, what);
    } else if (name != nullptr) {
        line(Kind::detail, file, "%s; %s", name, what);
    } else {
        line(Kind::detail, file, "compression %u, unknown; %s", static_cast<unsigned>(compression), what);
    }
}

void masks_damaged(const char* file, const bmp::Masks& masks, unsigned bits)
{
    // Eight digits show a whole 32-bit mask, so F800 prints as 0000F800 and the three can be
    // compared digit by digit. The casts match %lX whatever type the masks have.
    line(Kind::detail, file,
         "the bit-field masks (red %08lX, green %08lX, blue %08lX) are not three separate runs of bits inside a "
         "%u-bit pixel; %s",
         static_cast<unsigned long>(masks.red), static_cast<unsigned long>(masks.green),
         static_cast<unsigned long>(masks.blue), bits, save_again);
}

// `compression` must be a value that compression_name knows, as its result goes to %s without a
// test for null.
void top_down_coded(const char* file, std::uint32_t compression)
{
    line(Kind::detail, file, "%s rows stored top row first (a negative height), which the format does not allow; %s",
         compression_name(compression), save_again);
}

// `end` is empty when the input's position cannot be told, as on a pipe; the row is then the only
// place given.
void cut(const char* file, std::optional<std::uintmax_t> end, int row)
{
    if (end) {
        line(Kind::detail, file, "the file ends at byte %llu, in row %d; the file is cut short", ull(*end), row);
    } else {
        line(Kind::detail, file, "the data ends in row %d; the file is cut short", row);
    }
}

// The code starts at `x` and covers `count` pixels in a row of `length`: a run of 10 from x = 60
// would reach 70 in a row of 64. `code_offset` is where the code itself begins, which
// bmp_report::row_ok gets by taking the code's bytes off the input's position.
void damaged(const char* file, int row, std::optional<std::uintmax_t> code_offset, const bmp::RowFailure& failure)
{
    using Code = bmp::RowFailure::Code;
    const char* what = failure.code == Code::run       ? "a run of"
                       : failure.code == Code::literal ? "a literal of"
                                                       : "a move over";
    // Stays an empty string without an offset, so the %s below adds nothing. The longest text is 9
    // characters and 20 digits, well inside 40.
    std::array<char, 40> at{};
    if (code_offset) {
        std::snprintf(at.data(), at.size(), " at byte %llu", ull(*code_offset));
    }
    line(Kind::detail, file, "row %d: the run-length code%s, %s %u pixels from x = %llu, goes past the row's %llu; %s",
         row, at.data(), what, failure.count, ull(failure.x), ull(failure.length), save_again);
}

ColourText colour_text(unsigned red, unsigned green, unsigned blue)
{
    ColourText text{};
    // Only the low 8 bits of each part count, which keeps it to two digits: 255, 128, 0 gives
    // #FF8000, and 300 would show as 2C.
    std::snprintf(text.data(), text.size(), "#%02X%02X%02X", red & 0xFFU, green & 0xFFU, blue & 0xFFU);
    return text;
}

}  // namespace details
