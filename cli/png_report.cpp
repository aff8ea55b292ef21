#include "cli/png_report.hpp"

#include <cstdlib>
#include <cstring>

#include "cli/console.hpp"
#include "cli/diagnostics.hpp"

namespace png_report {

namespace {

unsigned char* file_bytes = nullptr;
std::size_t file_length = 0;
png::Picture picture;

// What is wrong, for the line of standard error.
const char* fault_text(png::Fault fault)
{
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
    case png::Fault::bad_palette:
        return "a PNG of colour indices with no palette (PLTE), or with one of a wrong length";
    case png::Fault::bad_transparency:
        return "a PNG whose transparency chunk (tRNS) is of a wrong length or stands after the pixels";
    case png::Fault::no_image_data: return "a PNG with no pixel data (IDAT)";
    case png::Fault::too_large: break;  // told with the size
    case png::Fault::bad_image_data:
        return "a PNG whose compressed pixels do not decode to its rows: they are damaged, cut short or far too many";
    case png::Fault::index_past_palette: return "a PNG with a pixel of a colour index past the end of its palette";
    case png::Fault::out_of_memory: return "a PNG that there is not enough memory to decode";
    }
    return "";
}

int refuse(const char* name, const Messages& say, png::Fault fault)
{
    console::print_message(fault == png::Fault::truncated ? say.read_failed : say.damaged);
    diagnostics::line(diagnostics::Kind::detail, name, "%s", fault_text(fault));
    return 1;
}

void tell_too_long(const char* name, const Messages& say)
{
    console::print_message(say.damaged);
    diagnostics::line(diagnostics::Kind::detail, name,
                      "a PNG file of more than %llu MiB; no picture the programs read needs so many",
                      static_cast<unsigned long long>(max_file_size >> 20));
}

// Reads the input to its end into file_bytes; false after printing why not.  A
// regular file is read in one call, into a block one byte longer than it, so that
// its end is seen at once; a pipe in blocks twice as long each time.
bool read_all(std::FILE* input, const char* name, std::optional<std::uintmax_t> file_size, const Messages& say)
{
    if (file_size && *file_size > max_file_size) {
        tell_too_long(name, say);
        return false;
    }
    std::size_t capacity = file_size ? static_cast<std::size_t>(*file_size) + 1 : 65536;
    while (true) {
        auto* grown = static_cast<unsigned char*>(std::realloc(file_bytes, capacity));
        if (grown == nullptr) {
            refuse(name, say, png::Fault::out_of_memory);
            return false;
        }
        file_bytes = grown;
        file_length += std::fread(file_bytes + file_length, 1, capacity - file_length, input);
        if (file_length > max_file_size) {
            tell_too_long(name, say);
            return false;
        }
        if (file_length < capacity) {
            if (std::ferror(input) != 0) {
                console::print_message(say.read_failed);
                diagnostics::line(diagnostics::Kind::detail, name, "reading failed after %llu bytes",
                                  static_cast<unsigned long long>(file_length));
                return false;
            }
            return true;
        }
        capacity = capacity * 2 < max_file_size + 1 ? capacity * 2 : static_cast<std::size_t>(max_file_size) + 1;
    }
}

}  // namespace

bool begins_as_png(std::FILE* input)
{
    const int first = std::getc(input);
    if (first == EOF) {
        std::clearerr(input);  // the BMP reader tells of an empty file
        return false;
    }
    std::ungetc(first, input);
    return first == png::signature[0];
}

std::optional<png::Header> read_file(std::FILE* input, const char* name, std::optional<std::uintmax_t> file_size,
                                     const Messages& say)
{
    release();
    if (!read_all(input, name, file_size, say)) {
        release();
        return std::nullopt;
    }
    png::Header header;
    if (const png::Fault fault = png::read_header({file_bytes, file_length}, header); fault != png::Fault::none) {
        refuse(name, say, fault);
        release();
        return std::nullopt;
    }
    return header;
}

const unsigned char* decode(const char* name, const Messages& say)
{
    const png::Fault fault = png::decode({file_bytes, file_length}, picture);
    if (fault == png::Fault::too_large) {
        console::print_message(say.damaged);
        png::Header header;
        png::read_header({file_bytes, file_length}, header);
        diagnostics::line(diagnostics::Kind::detail, name, "a PNG of %lu x %lu pixels; at most %lu x %lu are ever read",
                          static_cast<unsigned long>(header.width), static_cast<unsigned long>(header.height),
                          static_cast<unsigned long>(png::max_width), static_cast<unsigned long>(png::max_rows));
    } else if (fault != png::Fault::none) {
        refuse(name, say, fault);
    }
    // The file is not needed once decoded.
    std::free(file_bytes);
    file_bytes = nullptr;
    file_length = 0;
    return fault == png::Fault::none ? picture.rgba : nullptr;
}

void release()
{
    std::free(file_bytes);
    file_bytes = nullptr;
    file_length = 0;
    if (picture.rgba != nullptr) {
        png::release_picture(picture);
    }
}

}  // namespace png_report
