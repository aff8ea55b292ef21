// Decodes one PNG file, as the programs do: the file read whole, its chunks walked,
// its rows decoded to 8-bit RGBA.  The decoding alone, started as a process beside
// netpbm's pngtopnm on the same file; like the programs it needs only the C library.
// Exit status 0 when decoded.
#include <cstdio>
#include <cstdlib>

#include "png/png.hpp"

int main(int argc, char** argv)
{
    if (argc != 2) {
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        return 1;
    }
    std::size_t length = 0;
    std::size_t capacity = 65536;
    auto* bytes = static_cast<unsigned char*>(std::malloc(capacity));
    while (bytes != nullptr) {
        length += std::fread(bytes + length, 1, capacity - length, file);
        if (length < capacity) {
            break;
        }
        capacity *= 2;
        auto* grown = static_cast<unsigned char*>(std::realloc(bytes, capacity));
        if (grown == nullptr) {
            std::free(bytes);
        }
        bytes = grown;
    }
    std::fclose(file);
    if (bytes == nullptr) {
        return 1;
    }
    png::Picture picture;
    const png::Fault fault = png::decode({bytes, length}, picture);
    std::free(bytes);
    if (fault != png::Fault::none) {
        return 1;
    }
    png::release_picture(picture);
    return 0;
}
