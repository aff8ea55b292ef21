// What the icon tests share: the two files a sheet must give, worked out pixel by
// pixel from the mapping of the sheet onto the files, and a run of the reader.
#pragma once

#include <functional>
#include <string>

#include "support.hpp"

namespace test {

using Pixel = std::function<unsigned(int x, int y)>;

struct IconFiles {
    Bytes system_icon;
    Bytes boot_icon;
};

// The files for a sheet of `height` rows whose pixel (x, y), y from the top, is pixel(x, y).
IconFiles expected_icon_files(const Pixel& pixel, int height);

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
