// Decodes one PNG file, as bmp2icn reads it: the file read in blocks as the reader
// asks, its chunks walked, the left 512 columns of the bottom 544 rows decoded to
// RGBA (every column and row with --all), the rest to IEND checked; nothing
// written.  The decoding alone, started as a process beside netpbm's pngtopnm on the
// same file; like the programs it needs only the C library.  Exit status 0 when decoded.
#include <array>
#include <cstdio>
#include <cstring>

#include "png/png_read.hpp"

namespace {

png::Reader reader;
std::array<unsigned char, 4 * png::max_width> row;

std::size_t read_file(void* context, unsigned char* into, std::size_t size)
{
    return std::fread(into, 1, size, static_cast<std::FILE*>(context));
}

}  // namespace

int main(int argc, char** argv)
{
    const bool all = argc == 3 && std::strcmp(argv[1], "--all") == 0;
    if (argc != 2 && !all) {
        return 2;
    }
    std::FILE* file = std::fopen(argv[argc - 1], "rb");
    if (file == nullptr) {
        return 1;
    }
    png::Header header;
    png::Fault fault = reader.begin({read_file, file}, header);
    const std::uint32_t rows = all ? header.height : 544;
    if (fault == png::Fault::none) {
        fault = reader.use_columns(all ? header.width : 512, rows);
    }
    for (std::uint32_t y = 0; fault == png::Fault::none && y < header.height; ++y) {
        fault = y + rows < header.height ? reader.skip_row() : reader.next_row(row);
    }
    if (fault == png::Fault::none) {
        fault = reader.finish();
    }
    std::fclose(file);
    return fault == png::Fault::none ? 0 : 1;
}
