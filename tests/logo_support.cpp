/*
 * Runs the logo reader over bytes held in memory and gathers its result, output, image and
 * stopping place, beside one fixed random picture to feed it.
 */
#include "tests/logo_support.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "logo/logo_packing.hpp"
#include "logo/logo_picture.hpp"

namespace test {

unsigned random_pixel(int x, int y)
{
    static const std::vector<unsigned> pixels = [] {
        std::mt19937 random(20261222);
        std::vector<unsigned> v(264 * 115);
        for (unsigned& p : v) {
            p = random() % 16;
        }
        return v;
    }();
    // Points outside the picture give index 0, so a recipe 265 wide never reads past the table.
    return x < 264 && y < 115 ? pixels[static_cast<std::size_t>(y * 264 + x)] : 0U;
}

BmpRecipe random_logo()
{
    return logo_picture(random_pixel, sixteen_colours());
}

LogoRun read_logo(Bytes bytes)
{
    // Bytes the reader leaves alone then show as 0xFF, not as an earlier run's.
    logo::logo_image.fill(0xFF);
    MemoryFile input(std::move(bytes));
    testing::internal::CaptureStdout();
    const int result = logo::read_logo_picture(input.get());
    std::fflush(stdout);
    LogoRun run{result, testing::internal::GetCapturedStdout(), {}, std::ftell(input.get())};
    run.image.assign(logo::logo_image.begin(), logo::logo_image.end());
    return run;
}

}  // namespace test
