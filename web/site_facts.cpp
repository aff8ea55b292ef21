// site_facts FILE: writes what the web page needs to know about the programs as JSON:
// every message each program can print with its English meaning, the icon sheet's
// grid, the threshold's range, the logo's size and the host files' names and sizes.
// Taken from the very headers the programs compile, so the page's scripts compute with
// no copy of their own (the page's help text and captions state some of them in words).
// Run at build time (compiled with emcc, run by node); a failed write fails the build.
#include <cstddef>
#include <cstdio>
#include <span>
#include <string_view>

#include "bmp/colour.hpp"
#include "cli/messages.hpp"
#include "files/host_files.hpp"
#include "icon/bmp2icn_messages.hpp"
#include "icon/icn2bmp_messages.hpp"
#include "icon/icon_layout.hpp"
#include "logo/bmp2lgo_messages.hpp"
#include "logo/lgo2bmp_messages.hpp"
#include "logo/logo_layout.hpp"

namespace {

std::FILE* out = nullptr;

// A JSON string: quotes, backslashes and control characters escaped, UTF-8 as it is.
void put_string(std::string_view text)
{
    std::fputc('"', out);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            std::fprintf(out, "\\%c", c);
        } else if (c < 0x20) {
            std::fprintf(out, "\\u%04x", c);
        } else {
            std::fputc(c, out);
        }
    }
    std::fputc('"', out);
}

void put_number(const char* name, std::size_t value, const char* after)
{
    std::fprintf(out, "\"%s\": %zu%s", name, value, after);
}

// One program's vocabulary: each text in UTF-8 without its final line feed, as the
// page splits the program's output into lines.
void put_messages(const char* program, std::span<const text::Message* const> messages, const char* after)
{
    std::fprintf(out, "    \"%s\": [\n", program);
    for (std::size_t i = 0; i < messages.size(); ++i) {
        std::u8string_view utf8 = messages[i]->utf8;
        if (utf8.ends_with(u8'\n')) {
            utf8.remove_suffix(1);
        }
        std::fputs("      {\"text\": ", out);
        put_string({reinterpret_cast<const char*>(utf8.data()), utf8.size()});
        std::fputs(", \"english\": ", out);
        put_string(messages[i]->english);
        std::fputs(i + 1 < messages.size() ? "},\n" : "}\n", out);
    }
    std::fprintf(out, "    ]%s\n", after);
}

void put_file(const char* role, const char* name, std::size_t size, const char* after)
{
    std::fprintf(out, "    \"%s\": {\"name\": ", role);
    put_string(name);
    std::fprintf(out, ", \"size\": %zu}%s\n", size, after);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: site_facts FILE\n", stderr);
        return 2;
    }
    out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }

    std::fputs("{\n  \"messages\": {\n", out);
    put_messages("bmp2icn", icon::msg::vocabulary, ",");
    put_messages("icn2bmp", icn2bmp::msg::vocabulary, ",");
    put_messages("bmp2lgo", logo::msg::vocabulary, ",");
    put_messages("lgo2bmp", lgo2bmp::msg::vocabulary, "");
    std::fputs("  },\n", out);

    // The sheet's grid, in the sheet's own pixels: bands of cells (each a left and a
    // right half), then the boot strip below them.
    std::fputs("  \"sheet\": {", out);
    put_number("columns", icon::sheet_columns, ", ");
    put_number("rows", icon::sheet_rows, ", ");
    put_number("half_cell", icon::cell_size, ", ");
    put_number("bands", icon::bands, ", ");
    put_number("cells_per_band", icon::cells_per_band, ", ");
    put_number("boot_icons", icon::boot_icons, "");
    std::fputs("},\n", out);

    // bmp2icn --threshold's range, and the line it draws without one on a true-colour sheet.
    std::fputs("  \"threshold\": {", out);
    put_number("min", bmp::min_threshold, ", ");
    put_number("max", bmp::max_threshold, ", ");
    put_number("usual", bmp::default_threshold, "");
    std::fputs("},\n", out);

    std::fputs("  \"logo\": {", out);
    put_number("width", logo::picture_width, ", ");
    put_number("height", logo::picture_height, ", ");
    put_number("colours", logo::palette_entries, "");
    std::fputs("},\n", out);

    std::fputs("  \"files\": {\n", out);
    put_file("system_icons", host_files::system_icons, icon::system_icon_size, ",");
    put_file("boot_icons", host_files::boot_icons, icon::boot_icon_size, ",");
    put_file("logo", host_files::logo, logo::logo_size, "");
    std::fputs("  }\n}\n", out);

    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
