// The host's files as the tests know them, written apart from the programs' layout
// headers: where each pixel's bit lies, and whole files worked out pixel by pixel
// from that, for the converters both ways.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tests/support.hpp"

namespace test {

// A file a program writes or reads, by name and size.
struct HostFile {
    const char* name;
    std::size_t size;
};

inline constexpr HostFile system_icon_file{"qel_sys2.icn", 32768};
inline constexpr HostFile boot_icon_file{"qel_sys5.ic2", 1024};
inline constexpr HostFile logo_file{"qel_sys4.lgo", 15360};

// One bit of a file: byte `byte`, bit `bit` (7 is the most significant).
struct BitPlace {
    std::size_t byte;
    unsigned bit;
};

bool is_set(const Bytes& file, BitPlace place);

// The icon sheet, by sheet row Y (0 = the top of the bottom 544 rows) and column x.
// Pixel (x, Y) of the 16 bands of cells lands in the system-icon file, pixel (x, Y)
// of the boot strip, left of column 256, in the boot-icon file; no other pixel is used.
struct IconBit {
    bool boot;  // in the boot-icon file, else in the system-icon file
    BitPlace place;
};
std::optional<IconBit> icon_bit(int x, int sheet_y);

struct IconFiles {
    Bytes system_icon;
    Bytes boot_icon;
};

// The files for a sheet of `height` rows whose pixel (x, y), y from the top, is
// pixel(x, y): colour index 0 is a set bit.
IconFiles expected_icon_files(const Pixel& pixel, int height);

// The sheet icn2bmp draws from the two files: 512 x 544, 8 bits, set bits index 0
// (black), clear bits index 1 (white), the unused part of the boot strip index 2 (grey).
Bytes expected_icon_sheet(const IconFiles& files);

// The logo file: plane p of pixel (x, y) of the 264 x 115 picture, y from the top.
BitPlace logo_bit(int x, int y, int plane);

// Colour c of the logo file's table: blue at the offset returned, then red, then green.
std::size_t logo_colour(std::size_t c);

// A logo file of 0xFF throughout but for its size header, 264 by 115.
Bytes blank_logo();

// A logo file as bmp2lgo writes them, with random planes and colours numbered `seed`.
Bytes random_logo(unsigned seed);

// The logo file for a 264 x 115 picture whose pixel (x, y), y from the top, has
// colour index pixel(x, y), and whose BMP colour table holds `palette` followed by
// zero entries up to 16.
Bytes expected_logo(const Pixel& pixel, const std::vector<Colour>& palette);

// The 16-colour picture lgo2bmp draws from a logo file.
Bytes expected_logo_picture(const Bytes& logo);

// A 264 x 115 16-colour picture with this pixel function and colour table.
BmpRecipe logo_picture(Pixel pixel, std::vector<Colour> palette);

// Sixteen colours, all bytes different, none zero.
std::vector<Colour> sixteen_colours();

}  // namespace test
