// What the logo tests share: the logo file a picture must give, worked out pixel by
// pixel from the file's layout, and a run of the reader.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support.hpp"

namespace test {

// The logo file for a 264 x 115 picture whose pixel (x, y), y from the top, has
// colour index pixel(x, y), and whose BMP colour table holds `palette` followed by
// zero entries up to 16.
Bytes expected_logo(const std::function<unsigned(int x, int y)>& pixel, const std::vector<Colour>& palette);

// A 264 x 115 16-colour picture with this pixel function and colour table.
BmpRecipe logo_picture(std::function<unsigned(int x, int y)> pixel, std::vector<Colour> palette);

// Sixteen colours, all bytes different, none zero.
std::vector<Colour> sixteen_colours();

struct LogoRun {
    int result;
    std::string output;
    Bytes image;
    long position;  // where the reader left the input
};

// Runs read_logo_picture over the bytes as its input file, logo_image all 0xFF first.
LogoRun read_logo(Bytes bytes);

}  // namespace test
