// Feeds any bytes to read_logo_picture as its open input file.  AddressSanitizer
// catches any access outside the buffers; the result must be 0 or 1, and the
// logo file's fill bytes must never be written.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "logo/logo_layout.hpp"
#include "logo/logo_packing.hpp"
#include "logo/logo_picture.hpp"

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
    logo::logo_image.fill(0xFF);
    const int result = logo::read_logo_picture(input);
    std::fclose(input);
    if (result != 0 && result != 1) {
        __builtin_trap();
    }
    const auto ff = [](unsigned char b) { return b == 0xFF; };
    const auto* image = logo::logo_image.data();
    if (!std::all_of(image + logo::planes_end, image + logo::offset::lgPalette, ff) ||
        !std::all_of(image + logo::palette_end, image + logo::logo_size, ff)) {
        __builtin_trap();
    }
    return 0;
}
