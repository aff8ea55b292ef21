// What the logo reader's tests share: a picture, a run of the reader, beside the logo
// file a picture must give, worked out pixel by pixel (file_layouts.hpp).
#pragma once

#include <string>

#include "tests/file_layouts.hpp"
#include "tests/support.hpp"

namespace test {

// A fixed random picture: every colour index at random places.
unsigned random_pixel(int x, int y);

// The logo picture of `random_pixel` with sixteen colours, 4 bits a pixel.
BmpRecipe random_logo();

struct LogoRun {
    int result;
    std::string output;
    Bytes image;
    long position;  // where the reader left the input
};

// Runs read_logo_picture over the bytes as its input file, logo_image all 0xFF first.
LogoRun read_logo(Bytes bytes);

}  // namespace test
