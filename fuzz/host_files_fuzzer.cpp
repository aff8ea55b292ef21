// Feeds any bytes to the reverse programs as their host files, read from a folder of
// the fuzzer's own as icn2bmp and lgo2bmp read them: after a first byte that is even,
// the system-icon file's 32768 bytes and the boot-icon file (shorter ones are cut
// short); after an odd one, the logo file.  AddressSanitizer catches any access outside the buffers; each
// result must be 0 or 1, and a picture drawn must convert back, through the
// converters' own readers, to the very bytes it was drawn from (the logo's fill
// bytes become 0xFF).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "cli/diagnostics.hpp"
#include "files/host_files.hpp"
#include "icon/bmp2icn_buffers.hpp"
#include "icon/icn2bmp_draw.hpp"
#include "icon/icon_sheet.hpp"
#include "logo/bmp2lgo_buffers.hpp"
#include "logo/lgo2bmp_draw.hpp"
#include "logo/logo_layout.hpp"
#include "logo/logo_picture.hpp"

namespace {

void put(const char* name, std::span<const std::uint8_t> bytes)
{
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        std::abort();
    }
    std::fclose(file);
}

void check(bool holds)
{
    if (!holds) {
        __builtin_trap();
    }
}

void icons(std::span<const std::uint8_t> data)
{
    const std::size_t split = std::min(data.size(), icon::system_icon_size);
    put(host_files::system_icons, data.first(split));
    put(host_files::boot_icons, data.subspan(split));
    const int result = icn2bmp::read_icon_files("sheet.bmp");
    check(result == 0 || result == 1);
    if (result != 0) {
        return;
    }
    // Drawn as either picture, the sheet reads back as the files it was drawn from.
    for (const destination::Form form : {destination::Form::bmp, destination::Form::png}) {
        const std::size_t size = icn2bmp::draw_sheet(form).size();
        std::FILE* sheet = fmemopen(icn2bmp::sheet_file.data(), size, "rb");
        icon::system_icon_image.fill(0);
        icon::boot_icon_image.fill(0);
        check(sheet != nullptr && icon::read_icon_sheet(sheet) == 0);
        std::fclose(sheet);
        check(icon::system_icon_image == icn2bmp::system_icon_image &&
              icon::boot_icon_image == icn2bmp::boot_icon_image);
    }
}

void logo_file(std::span<const std::uint8_t> data)
{
    put(host_files::logo, data);
    const int result = lgo2bmp::read_logo_file("logo.bmp");
    check(result == 0 || result == 1);
    if (result != 0) {
        return;
    }
    for (const destination::Form form : {destination::Form::bmp, destination::Form::png}) {
        const std::size_t size = lgo2bmp::draw_picture(form).size();
        std::FILE* picture = fmemopen(lgo2bmp::picture_file.data(), size, "rb");
        logo::logo_image.fill(0xFF);
        check(picture != nullptr && logo::read_logo_picture(picture) == 0);
        std::fclose(picture);
        const auto* drawn = lgo2bmp::logo_image.data();
        const auto* back = logo::logo_image.data();
        check(std::equal(back, back + logo::planes_end, drawn) &&
              std::equal(back + logo::offset::lgPalette, back + logo::palette_end, drawn + logo::offset::lgPalette));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The programs' messages would drown the fuzzer's own output; the host files are
    // read from the current directory, a folder of the fuzzer's own.
    static char folder[] = "/tmp/host-files-fuzz-XXXXXX";
    if (std::freopen("/dev/null", "w", stdout) == nullptr || mkdtemp(folder) == nullptr || chdir(folder) != 0) {
        return 1;
    }
    diagnostics::start("fuzz");
    icon::input_path = "sheet.bmp";
    logo::input_path = "logo.bmp";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        icons(bytes);
    } else {
        logo_file(bytes);
    }
    return 0;
}
