// Feeds any bytes to read_icon_sheet as its open input file.  AddressSanitizer
// catches any access outside the buffers; the result must be 0 or 1.
#include <cstdint>
#include <cstdio>

#include "icon/icon_sheet.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The reader's messages would drown the fuzzer's own output.
    return std::freopen("/dev/null", "w", stdout) == nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* input = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (input == nullptr) {
        return 0;
    }
    const int result = icon::read_icon_sheet(input);
    std::fclose(input);
    if (result != 0 && result != 1) {
        __builtin_trap();
    }
    return 0;
}
