#include "output.hpp"

#include <cstdio>

#include "console.hpp"

namespace output {

// The stream is unbuffered, so the write's count tells whether the bytes reached
// the file: a buffered stream would report a full disk only at the close.
bool write_file(const char* name, const unsigned char* data, std::size_t size, const text::Message& open_failed,
                const text::Message& write_failed)
{
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr) {
        console::print_message(open_failed);
        return false;
    }
    const bool whole = std::setvbuf(file, nullptr, _IONBF, 0) == 0 && std::fwrite(data, 1, size, file) == size &&
                       std::fflush(file) == 0;
    if (!whole) {
        console::print_message(write_failed);
    }
    std::fclose(file);
    return whole;
}

}  // namespace output
