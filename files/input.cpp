#include "files/input.hpp"

#include <array>
#include <cerrno>

#include "cli/console.hpp"
#include "cli/details.hpp"
#include "files/output.hpp"
#include "files/platform.hpp"

namespace input {

namespace {

// 16 KiB, a quarter of the read calls of the stream's own buffer on a sheet 2048
// pixels wide.  A program reads one input at a time (icn2bmp closes the system-icon
// file before it opens the boot-icon file), so one buffer serves the whole run; an
// input opened while another holds it keeps the stream's own buffer, as two streams
// on one buffer would read each other's bytes.
std::array<char, 16384> buffer;
std::FILE* holder = nullptr;

}  // namespace

std::FILE* open(const char* path)
{
    std::FILE* file = platform::open_file(path, "rb");
    if (file != nullptr && holder == nullptr && std::setvbuf(file, buffer.data(), _IOFBF, buffer.size()) == 0) {
        holder = file;
    }
    return file;
}

void close(std::FILE* file)
{
    if (file == holder) {
        holder = nullptr;
    }
    std::fclose(file);
}

int read_whole(const char* name, std::span<unsigned char> image, const text::Message& open_failed,
               const char* output_path)
{
    // Found as an output is, so that a link or a FIFO a stranger planted at its name
    // is neither followed nor waited on.
    std::FILE* file = output::open_by_walk(name);
    if (file == nullptr) {
        details::host_file_cannot_open(name, errno);
        return console::refuse(open_failed);
    }
    if (output::leads_to(output_path, file)) {
        std::fclose(file);
        details::output_is_input(output_path, name);
        return console::refuse(text::output_is_input);
    }
    const std::size_t got = std::fread(image.data(), 1, image.size(), file);
    std::fclose(file);
    if (got != image.size()) {
        details::host_file_short(name, got, image.size());
        return console::refuse(text::read_failed);
    }
    return 0;
}

}  // namespace input
