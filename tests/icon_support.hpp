// What the icon reader's tests share: a sheet, a run of the reader, beside the files
// a sheet must give, worked out pixel by pixel (file_layouts.hpp).
#pragma once

#include <string>

#include "tests/file_layouts.hpp"
#include "tests/support.hpp"

namespace test {

// A picture in which every pixel differs from its neighbours' pattern; about a
// third of the pixels are index 0.
unsigned noise(int x, int y);

// A sheet of `noise`, 8 bits a pixel with a full colour table.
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
