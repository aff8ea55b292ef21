#include "input.hpp"

#include <array>

#include "platform.hpp"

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

}  // namespace input
