#include "icon_support.hpp"

#include <gtest/gtest.h>

#include "icon_files.hpp"
#include "icon_sheet.hpp"

namespace test {

IconFiles expected_icon_files(const Pixel& pixel, int height)
{
    IconFiles files{Bytes(32768, 0), Bytes(1024, 0)};
    for (int sheet_y = 0; sheet_y < 544; ++sheet_y) {
        const int y = sheet_y + height - 544;
        for (int x = 0; x < 512; ++x) {
            if (pixel(x, y) != 0) {
                continue;
            }
            const auto bit = static_cast<std::uint8_t>(1U << (7 - x % 8));
            if (sheet_y < 512) {
                const int byte =
                    256 * (8 * (sheet_y / 32) + x / 64) + 128 * ((x % 64) / 32) + 4 * (sheet_y % 32) + (x % 32) / 8;
                files.system_icon.at(static_cast<std::size_t>(byte)) |= bit;
            } else if (x < 256) {
                const int byte = 128 * (x / 32) + 4 * (sheet_y - 512) + (x % 32) / 8;
                files.boot_icon.at(static_cast<std::size_t>(byte)) |= bit;
            }
        }
    }
    return files;
}

ReaderRun read_sheet(Bytes bytes)
{
    icon::system_icon_image.fill(0x5A);
    icon::boot_icon_image.fill(0x5A);
    MemoryFile input(std::move(bytes));
    icon::input_file = input.get();
    testing::internal::CaptureStdout();
    const int result = icon::read_icon_sheet();
    std::fflush(stdout);
    ReaderRun run{result, testing::internal::GetCapturedStdout(), {}, std::ftell(input.get())};
    icon::input_file = nullptr;
    run.files.system_icon.assign(icon::system_icon_image.begin(), icon::system_icon_image.end());
    run.files.boot_icon.assign(icon::boot_icon_image.begin(), icon::boot_icon_image.end());
    return run;
}

}  // namespace test
