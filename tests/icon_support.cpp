#include "icon_support.hpp"

#include <gtest/gtest.h>

#include "icon_packing.hpp"
#include "icon_sheet.hpp"

namespace test {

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
