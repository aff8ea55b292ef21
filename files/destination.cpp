#include "files/destination.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "bmp/bmp.hpp"
#include "cli/console.hpp"
#include "cli/details.hpp"
#include "files/host_files.hpp"
#include "files/output.hpp"
#include "files/platform.hpp"
#include "png/png.hpp"

namespace destination {

namespace {

// The PNG signature, then the first chunk: 13 bytes of IHDR.
constexpr std::string_view png_header_chunk{"\0\0\0\x0DIHDR", 8};

// The endings a picture is written under, in lower case.
constexpr std::string_view bmp_ending = ".bmp";
constexpr std::string_view png_ending = ".png";

// Whether the stored name `name` ends in `ending`, in any letter case.
bool ends_in(std::string_view name, std::string_view ending)
{
    return name.size() >= ending.size() &&
           host_files::same_in_any_case(name.substr(name.size() - ending.size()), ending);
}

bool is_png(std::span<const unsigned char> first)
{
    const std::size_t at = png::signature.size();
    return png::has_signature(first) && first.size() >= at + png_header_chunk.size() &&
           std::memcmp(first.data() + at, png_header_chunk.data(), png_header_chunk.size()) == 0;
}

}  // namespace

bool is_picture(std::span<const unsigned char> first, std::uintmax_t size)
{
    return bmp::looks_like_bmp(first, size) || is_png(first);
}

namespace {

// The guard's judgment of what the walk to the destination found: 0, or 1 after the
// refusal and its detail.
int judge(const char* path, const Guard& guard)
{
    std::array<unsigned char, 32> first{};
    const output::Found found = output::look_at(path, first);
    if (found.host_file_name) {
        console::print_message(guard.refused);
        details::destination_is_host_file(path);
        return 1;
    }
    // What cannot be written is left to the writing, which tells why; what is written
    // in place (a device, a FIFO, a descriptor of the run) takes the bytes whatever its name.
    if (!found.writable || found.in_place) {
        return 0;
    }
    if (const std::string_view stored = platform::stored_name(path); !names_picture(stored)) {
        // The name with its last ending changed to .bmp, or without it where that is a picture's.
        const std::string_view last = host_files::name_of(stored);
        const std::size_t dot = last.rfind('.');
        const std::string_view stem =
            dot == std::string_view::npos || dot == 0 ? stored : stored.substr(0, stored.size() - last.size() + dot);
        console::print_message(guard.refused);
        details::destination_not_a_picture_name(path, stem, names_picture(stem) ? "" : bmp_ending.data());
        return 1;
    }
    // What is made new holds no drawing.
    if (!found.exists || found.size == 0) {
        return 0;
    }
    const std::span<const unsigned char> read(first.data(), found.got);
    if (found.read_error != 0) {
        console::print_message(guard.refused);
        details::destination_unreadable(path, found.read_error);
        return 1;
    }
    if (!is_picture(read, found.size)) {
        console::print_message(guard.refused);
        details::destination_is_not_bmp(path, found.size, read.first(std::min<std::size_t>(read.size(), 14)));
        return 1;
    }
    if (!guard.force) {
        console::print_message(guard.refused);
        details::destination_exists(path, guard.converter);
        return 1;
    }
    return 0;
}

}  // namespace

int refuse_to_replace(const char* path, const Guard& guard)
{
    // The walk stays kept for the writing, which then writes what was judged here.
    const int refused = judge(path, guard);
    if (refused != 0) {
        output::forget_destinations();
    }
    return refused;
}

bool names_picture(std::string_view stored)
{
    return ends_in(stored, bmp_ending) || ends_in(stored, png_ending);
}

Form form_of(const char* path)
{
    return ends_in(platform::stored_name(path), png_ending) ? Form::png : Form::bmp;
}

}  // namespace destination
