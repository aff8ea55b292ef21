// What the icon reader's tests share: a sheet, a run of the reader, beside the files
// a sheet must give, worked out pixel by pixel (file_layouts.hpp).
#pragma once

#include <string>

#include "tests/file_layouts.hpp"
#include "tests/support.hpp"

namespace test {

// A colour index scattered from pixel to pixel: 0 at about a third of the pixels,
// else 1 to 255.
unsigned scattered_index(int x, int y);

// A sheet of `scattered_index`, 8 bits a pixel with a full colour table.
BmpRecipe sheet(int width = 512, int height = 544);

struct ReaderRun {
    int result;
    std::string output;
    IconFiles files;
    long position;  // where the reader left the input
};

// Runs read_icon_sheet over the bytes as its input file.  The images are filled
// with a marker first, so a byte the reader leaves unwritten shows.
ReaderRun read_sheet(Bytes bytes);

}  // namespace test
