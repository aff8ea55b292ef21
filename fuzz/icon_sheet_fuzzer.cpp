// Feeds any bytes to read_icon_sheet as its open input file, read as it comes or, by
// the last byte, inverted, then tells about a sheet it took.  AddressSanitizer catches
// any access outside the buffers; the result must be 0 or 1.
#include <cstdint>
#include <cstdio>
#include <optional>

#include "icon/bmp2icn_buffers.hpp"
#include "icon/icon_sheet.hpp"
#include "icon/sheet_report.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The reader's messages would drown the fuzzer's own output.  The sheet has a
    // name, as a run's always has, for the commands its warnings print.
    icon::input_path = "sheet name.bmp";
    return std::freopen("/dev/null", "w", stdout) == nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* input = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (input == nullptr) {
        return 0;
    }
    const bool inverted = size > 0 && (data[size - 1] & 1) != 0;
    const int result = icon::read_icon_sheet(input, std::nullopt, inverted);
    std::fclose(input);
    if (result == 0) {
        icon::tell_about_sheet();
    }
    if (result != 0 && result != 1) {
        __builtin_trap();
    }
    return 0;
}
