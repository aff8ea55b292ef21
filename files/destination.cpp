#include "files/destination.hpp"

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "cli/console.hpp"
#include "cli/details.hpp"
#include "files/host_files.hpp"
#include "files/output.hpp"
#include "files/platform.hpp"
#include "png/png.hpp"

namespace destination {

namespace {

// The last part of a path, after its last '/' or '\'.
std::string_view name_of(std::string_view path)
{
    std::size_t start = path.size();
    while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\') {
        --start;
    }
    return {path.data() + start, path.size() - start};
}

// Whether `text` is `lower` in any letter case.
bool same_in_any_case(std::string_view text, std::string_view lower)
{
    bool same = text.size() == lower.size();
    for (std::size_t i = 0; same && i < lower.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        same = c == lower[i];
    }
    return same;
}

bool is_host_file_name(std::string_view path)
{
    const std::string_view name = name_of(path);
    for (const char* host : host_files::all) {
        if (same_in_any_case(name, host)) {
            return true;
        }
    }
    return false;
}

// Each path a chain of links passes through, the last being what they lead to.
std::array<char, 4096> hop;

// True when `path` or a link it leads through is named as a host file.
bool leads_to_host_file_name(const char* path)
{
    if (is_host_file_name(path)) {
        return true;
    }
    std::size_t length = std::strlen(path);
    if (length >= hop.size()) {
        return false;
    }
    std::memcpy(hop.data(), path, length + 1);
    constexpr int max_links = 40;
    std::array<char, 4096> target{};
    for (int links = 0; links < max_links && platform::link_target(hop.data(), target); ++links) {
        if (is_host_file_name(target.data())) {
            return true;
        }
        // A relative link counts from the link's own folder.
        const std::size_t folder = target[0] == '/' ? 0 : length - name_of({hop.data(), length}).size();
        const std::size_t target_length = std::strlen(target.data());
        if (folder + target_length >= hop.size()) {
            return false;
        }
        std::memcpy(hop.data() + folder, target.data(), target_length + 1);
        length = folder + target_length;
    }
    return false;
}

}  // namespace

int refuse_other_than_bmp(const char* path, const text::Message& refused)
{
    if (leads_to_host_file_name(path)) {
        console::print_message(refused);
        details::destination_is_host_file(path);
        return 1;
    }
    if (output::written_in_place(path)) {
        return 0;
    }
    const std::optional<std::uintmax_t> size = platform::regular_file_size(path);
    if (!size || *size == 0) {
        return 0;
    }
    std::array<unsigned char, 14> first{};  // a BMP's file header, a PNG's signature within it
    std::size_t got = 0;
    if (std::FILE* file = platform::open_file(path, "rb"); file != nullptr) {
        got = std::fread(first.data(), 1, first.size(), file);
        std::fclose(file);
    }
    if ((got >= 2 && first[0] == 'B' && first[1] == 'M') || png::has_signature(std::span(first).first(got))) {
        return 0;
    }
    if (got == 0) {
        return 0;  // what cannot be read is left to the writing, which tells why
    }
    console::print_message(refused);
    details::destination_is_not_bmp(path, *size, std::span(first).first(got));
    return 1;
}

bool names_png(const char* path)
{
    constexpr std::string_view extension = ".png";
    const std::string_view name = path;
    return name.size() >= extension.size() && same_in_any_case(name.substr(name.size() - extension.size()), extension);
}

}  // namespace destination
