#include "logo_support.hpp"

#include <gtest/gtest.h>

#include "logo_file.hpp"
#include "logo_picture.hpp"

namespace test {

Bytes expected_logo(const std::function<unsigned(int x, int y)>& pixel, const std::vector<Colour>& palette)
{
    Bytes file(15360, 0xFF);
    file[0] = 0x08;
    file[1] = 0x01;
    file[2] = 0x73;
    file[3] = 0x00;
    for (std::size_t i = 4; i < 15184; ++i) {
        file[i] = 0;
    }
    for (int y = 0; y < 115; ++y) {
        for (int x = 0; x < 264; ++x) {
            const unsigned c = pixel(x, y);
            for (int p = 0; p < 4; ++p) {
                if ((c >> p & 1U) != 0) {
                    file.at(static_cast<std::size_t>(4 + 132 * y + 33 * p + x / 8)) |=
                        static_cast<std::uint8_t>(1U << (7 - x % 8));
                }
            }
        }
    }
    for (std::size_t c = 0; c < 16; ++c) {
        const Colour entry = c < palette.size() ? palette[c] : Colour{0, 0, 0, 0};
        file[15232 + 3 * c] = entry.blue;
        file[15232 + 3 * c + 1] = entry.red;
        file[15232 + 3 * c + 2] = entry.green;
    }
    return file;
}

BmpRecipe logo_picture(std::function<unsigned(int x, int y)> pixel, std::vector<Colour> palette)
{
    BmpRecipe recipe;
    recipe.width = 264;
    recipe.height = 115;
    recipe.bit_count = 4;
    recipe.palette = std::move(palette);
    recipe.pixel = std::move(pixel);
    return recipe;
}

std::vector<Colour> sixteen_colours()
{
    std::vector<Colour> palette;
    for (unsigned i = 0; i < 16; ++i) {
        palette.push_back({static_cast<std::uint8_t>(0x10 + i), static_cast<std::uint8_t>(0x40 + i),
                           static_cast<std::uint8_t>(0x80 + i), static_cast<std::uint8_t>(0xC0 + i)});
    }
    return palette;
}

LogoRun read_logo(Bytes bytes)
{
    logo::logo_image.fill(0xFF);
    MemoryFile input(std::move(bytes));
    logo::input_file = input.get();
    testing::internal::CaptureStdout();
    const int result = logo::read_logo_picture();
    std::fflush(stdout);
    LogoRun run{result, testing::internal::GetCapturedStdout(), {}, std::ftell(input.get())};
    logo::input_file = nullptr;
    run.image.assign(logo::logo_image.begin(), logo::logo_image.end());
    return run;
}

}  // namespace test
