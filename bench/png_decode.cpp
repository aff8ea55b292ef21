// Decodes one PNG file, as the programs will: the file read whole, its chunks
// walked, its rows decoded to 8-bit RGBA.  The decoding alone, started as a
// process beside netpbm's pngtopnm on the same file.  Exit status 0 when decoded.
#include <cstdio>
#include <vector>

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
    std::vector<unsigned char> bytes;
    unsigned char block[65536];
    for (std::size_t got = 0; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
        bytes.insert(bytes.end(), block, block + got);
    }
    std::fclose(file);
    png::Picture picture;
    if (png::decode(bytes, picture) != png::Fault::none) {
        return 1;
    }
    png::release_picture(picture);
    return 0;
}
