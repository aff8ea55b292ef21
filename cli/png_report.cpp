/*
 * Reads one PNG at a time and turns each fault the PNG reader returns into a message of the
 * program's and a line of standard error. The calls go in order: begin, use_columns, skip_row or
 * next_row for the rows, then finish; a false or null result means the failure is already told and
 * the reading is over. The reader, its input and the file's name stay here between calls, so that
 * refuse can name the picture and tell a failed read from a file that is too short.
 */
#include "cli/png_report.hpp"

#include <array>
#include <cstring>

#include "cli/console.hpp"
#include "cli/diagnostics.hpp"
#include "png/png_read.hpp"

namespace png_report {

namespace {

png::Reader reader;
// Kept after begin returns because the line for a picture that is too large, which use_columns can
// bring about, gives its width and height.
png::Header header;
const char* name = "";
// Four bytes a pixel: red, green, blue, alpha. Sized for the widest picture use_columns lets
// through, so it must have passed before a row is decoded.
std::array<unsigned char, 4 * png::max_width> rgba_row;
std::array<unsigned char, png::max_width> index_row;

// The input, read in the blocks the reader asks for.
struct Input {
    std::FILE* file = nullptr;
    // Stays true once a read has failed, until begin sets up the next input.
    bool failed = false;
};
Input input;

// The reader's way to its bytes; `context` is the Input that begin handed over. A short count
// means either the end of the file or a failed read, and the reader sees only the count, so
// ferror's answer is noted here for refuse.
std::size_t read_input(void* context, unsigned char* into, std::size_t size)
{
    Input& in = *static_cast<Input*>(context);
    const std::size_t n = std::fread(into, 1, size, in.file);
    in.failed = in.failed || (n < size && std::ferror(in.file) != 0);
    return n;
}

// A chunk's type as the file has it, a byte that is no letter in brackets: "aB[7F]d".
std::array<char, 24> chunk_name()
{
    // Four type bytes at no more than four characters each, as in "[7F]", make 16 and the closing
    // null, so the text fits.
    std::array<char, 24> text{};
    std::size_t at = 0;
    for (const unsigned char c : reader.place().chunk) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        // snprintf returns the length without the null, so the next piece overwrites that null.
        // For the bytes 61 42 7F 64, `at` goes 1, 2, 6, 7.
        at += static_cast<std::size_t>(letter ? std::snprintf(text.data() + at, text.size() - at, "%c", c)
                                              : std::snprintf(text.data() + at, text.size() - at, "[%02X]", c));
    }
    return text;
}

// What is wrong, for the line of standard error.
const char* fault_text(png::Fault fault)
{
    // The faults that only break need numbers or a name in their line and have their own case in
    // refuse; one added here without a text needs a case there too, or its line says nothing. With
    // no default, a compiler's switch warnings can point out a fault that is not listed.
    switch (fault) {
    case png::Fault::none: break;
    case png::Fault::not_png: return "it starts with 0x89 as a PNG does, but it is no PNG: the signature is wrong";
    case png::Fault::truncated: return "a PNG that ends before its end chunk (IEND): the file is cut short";
    case png::Fault::bad_chunk_length: return "a PNG chunk says it is longer than 2^31 - 1 bytes";
    case png::Fault::bad_checksum: return "a PNG chunk's CRC does not match its bytes: the file is damaged";
    case png::Fault::no_header: return "a PNG whose first chunk is not its 13-byte header (IHDR), or with two";
    case png::Fault::bad_header:
        return "a PNG header (IHDR) of no size, or of a bit depth, colour type, compression, filter or interlace "
               "method that PNG does not have";
    case png::Fault::unknown_critical:
        return "a PNG with a chunk that must be understood to read it, of a kind unknown";
    case png::Fault::bad_chunk_type: break;  // told with the chunk
    case png::Fault::bad_palette:
        return "a PNG of colour indices with no palette (PLTE), or with one of a wrong length";
    case png::Fault::palette_twice: return "a PNG with a second palette (PLTE); a PNG has at most one";
    case png::Fault::palette_after_data:
        return "a PNG of colour indices with a second palette (PLTE) after its pixels (IDAT); a PNG has at most one, "
               "before them";
    case png::Fault::bad_transparency:
        return "a PNG whose transparency chunk (tRNS) stands after the pixels (IDAT) or before the palette (PLTE)";
    case png::Fault::transparency_length: break;  // told with the lengths
    case png::Fault::no_image_data: return "a PNG with no pixel data (IDAT)";
    case png::Fault::image_data_apart:
        return "a PNG with another chunk between its pixel data chunks (IDAT), which must follow one another";
    case png::Fault::too_large: break;  // told with the size
    case png::Fault::bad_zlib_header:
        return "a PNG whose compressed pixels (IDAT) do not start with a zlib header of deflate with a window of at "
               "most 32 KiB and no preset dictionary";
    case png::Fault::bad_image_data:
        return "a PNG whose compressed pixels do not decode to its rows: they are damaged, cut short or far too many";
    case png::Fault::bad_adler:
        return "a PNG whose compressed pixels (IDAT) end with an Adler-32 that does not match them: they are damaged";
    case png::Fault::index_past_palette: return "a PNG with a pixel of a colour index past the end of its palette";
    case png::Fault::file_too_long: break;  // told with the limit
    case png::Fault::out_of_memory: return "a PNG that there is not enough memory to decode";
    }
    return "";
}

// Reached from begin when the length is known beforehand, and from refuse when the reader itself
// finds the file too long. Shifting by 20 turns bytes into MiB: 67108864 gives 64.
void tell_too_long(const Messages& say)
{
    console::print_message(say.damaged);
    diagnostics::line(diagnostics::Kind::detail, name,
                      "a PNG file of more than %llu MiB; no picture the programs read needs so many",
                      static_cast<unsigned long long>(max_file_size >> 20));
}

// Tells `fault`; false, for returning.
bool refuse(png::Fault fault, const Messages& say)
{
    using diagnostics::Kind;
    // To the reader a failed read looks like the file's end, so this test comes before the
    // truncated text, which would blame the file for being cut short.
    if (fault == png::Fault::truncated && input.failed) {
        console::print_message(say.read_failed);
        diagnostics::line(Kind::detail, name, "reading failed after %llu bytes",
                          static_cast<unsigned long long>(reader.bytes_read()));
        return false;
    }
    if (fault == png::Fault::file_too_long) {
        tell_too_long(say);
        return false;
    }
    console::print_message(fault == png::Fault::truncated ? say.read_failed : say.damaged);
    const png::FaultPlace& place = reader.place();
    switch (fault) {
    case png::Fault::too_large:
        // The casts make the arguments match %lu, since a 32-bit integer is not an unsigned long
        // on each platform.
        diagnostics::line(Kind::detail, name, "a PNG of %lu x %lu pixels; at most %lu x %lu are ever read",
                          static_cast<unsigned long>(header.width), static_cast<unsigned long>(header.height),
                          static_cast<unsigned long>(png::max_width), static_cast<unsigned long>(png::max_rows));
        break;
    case png::Fault::bad_chunk_type:
        diagnostics::line(Kind::detail, name, "a PNG chunk of the type %s, which is not four ASCII letters",
                          chunk_name().data());
        break;
    case png::Fault::transparency_length:
        // For a palette the expected length is also the number of its colours, hence its two uses:
        // 20 bytes for 16 colours reads "20 bytes long; of a palette of 16 colours it is at most
        // 16".
        if (reader.header().colour_type == png::colour_type::palette) {
            diagnostics::line(Kind::detail, name,
                              "a PNG whose transparency chunk (tRNS) is %lu bytes long; of a palette of %lu colours "
                              "it is at most %lu, one byte an entry",
                              static_cast<unsigned long>(place.length),
                              static_cast<unsigned long>(place.expected_length),
                              static_cast<unsigned long>(place.expected_length));
        } else {
            diagnostics::line(Kind::detail, name,
                              "a PNG whose transparency chunk (tRNS) is %lu bytes long; of %s picture it is %lu",
                              static_cast<unsigned long>(place.length),
                              reader.header().colour_type == png::colour_type::grey ? "a grey" : "an RGB",
                              static_cast<unsigned long>(place.expected_length));
        }
        break;
    default: diagnostics::line(Kind::detail, name, "%s", fault_text(fault)); break;
    }
    return false;
}

}  // namespace

bool begins_as_png(std::FILE* input_file)
{
    // One byte is looked at and pushed back. ungetc promises room for one byte even on a pipe,
    // where seeking back is not possible, so a longer look would not do.
    const int first = std::getc(input_file);
    if (first == EOF) {
        std::clearerr(input_file);  // the BMP reader tells of an empty file
        return false;
    }
    std::ungetc(first, input_file);
    return first == png::signature[0];
}

std::optional<png::Header> begin(std::FILE* input_file, const char* input_name, std::optional<std::uintmax_t> file_size,
                                 const Messages& say)
{
    name = input_name;
    header = {};
    // A pipe has no length to test here, so its limit is left to the reader. A file of exactly the
    // limit passes.
    if (file_size && *file_size > max_file_size) {
        tell_too_long(say);
        return std::nullopt;
    }
    // Set before the reader begins, since it reads at once, and this clears an earlier failure.
    // The reader's later calls are given no source, so `input` has to outlive this one.
    input = {input_file, false};
    if (const png::Fault fault = reader.begin({read_input, &input}, header); fault != png::Fault::none) {
        refuse(fault, say);
        return std::nullopt;
    }
    return header;
}

bool use_columns(std::uint32_t columns, std::uint32_t rows, const Messages& say)
{
    // refuse returns false in each case, so the result is true only without a fault; skip_row and
    // finish use the same form.
    const png::Fault fault = reader.use_columns(columns, rows);
    return fault == png::Fault::none || refuse(fault, say);
}

const unsigned char* next_row(const Messages& say, const unsigned char** indices)
{
    // An empty span tells the reader that no indices are wanted. Both rows are overwritten by the
    // next call, so a caller that needs a row longer must copy it. On a fault, `*indices` is left
    // as it was.
    const png::Fault fault = reader.next_row(
        rgba_row, indices != nullptr ? std::span<unsigned char>(index_row) : std::span<unsigned char>());
    if (fault != png::Fault::none) {
        refuse(fault, say);
        return nullptr;
    }
    if (indices != nullptr) {
        *indices = index_row.data();
    }
    return rgba_row.data();
}

bool skip_row(const Messages& say)
{
    const png::Fault fault = reader.skip_row();
    return fault == png::Fault::none || refuse(fault, say);
}

std::span<const unsigned char, 4 * 256> palette()
{
    return reader.palette();
}

bool finish(const Messages& say)
{
    // A picture whose rows have all come can still be refused here, for instance when the file
    // stops before IEND, so its outcome is not settled until this returns true.
    const png::Fault fault = reader.finish();
    return fault == png::Fault::none || refuse(fault, say);
}

}  // namespace png_report
