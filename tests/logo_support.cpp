#include "logo_support.hpp"

#include <gtest/gtest.h>

#include "logo_packing.hpp"
#include "logo_picture.hpp"

namespace test {

LogoRun read_logo(Bytes bytes)
{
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
