#include "tests/icon_support.hpp"

#include <gtest/gtest.h>

#include "icon/icon_packing.hpp"
#include "icon/icon_sheet.hpp"

namespace test {

unsigned scattered_index(int x, int y)
{
    unsigned h = static_cast<unsigned>(x) * 73856093U ^ static_cast<unsigned>(y) * 19349663U;
    h ^= h >> 13;
    h *= 0x5bd1e995U;
    h ^= h >> 15;
    return h % 3 == 0 ? 0 : 1 + h % 255;
}

BmpRecipe sheet(int width, int height)
{
    BmpRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.pixel = scattered_index;
    return recipe;
}

ReaderRun read_sheet(Bytes bytes)
{
    icon::system_icon_image.fill(0x5A);
    icon::boot_icon_image.fill(0x5A);
    MemoryFile input(std::move(bytes));
    testing::internal::CaptureStdout();
    const int result = icon::read_icon_sheet(input.get());
    std::fflush(stdout);
    ReaderRun run{result, testing::internal::GetCapturedStdout(), {}, std::ftell(input.get())};
    run.files.system_icon.assign(icon::system_icon_image.begin(), icon::system_icon_image.end());
    run.files.boot_icon.assign(icon::boot_icon_image.begin(), icon::boot_icon_image.end());
    return run;
}

}  // namespace test
