// What the logo reader's tests share: a run of the reader, beside the logo file a
// picture must give, worked out pixel by pixel (file_layouts.hpp).
#pragma once

#include <string>

#include "file_layouts.hpp"
#include "support.hpp"

namespace test {

struct LogoRun {
    int result;
    std::string output;
    Bytes image;
    long position;  // where the reader left the input
};

// Runs read_logo_picture over the bytes as its input file, logo_image all 0xFF first.
LogoRun read_logo(Bytes bytes);

}  // namespace test
