// The names of the host's files, the ones bmp2icn and bmp2lgo write and icn2bmp and
// lgo2bmp read back, in the current directory.
#pragma once

#include <array>
#include <string_view>

namespace host_files {

inline constexpr const char* system_icons = "qel_sys2.icn";
inline constexpr const char* boot_icons = "qel_sys5.ic2";
inline constexpr const char* logo = "qel_sys4.lgo";

inline constexpr std::array all{system_icons, boot_icons, logo};

// The programs that draw them back as pictures.
inline constexpr const char* icon_drawer = "icn2bmp";
inline constexpr const char* logo_drawer = "lgo2bmp";

// The last part of a path, after its last '/' or '\'.
constexpr std::string_view name_of(std::string_view path)
{
    std::size_t start = path.size();
    while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\') {
        --start;
    }
    return {path.data() + start, path.size() - start};  // substr could throw, which the programs leave out
}

// Whether `text` is `lower` (in lower case) in any letter case.
constexpr bool same_in_any_case(std::string_view text, std::string_view lower)
{
    bool same = text.size() == lower.size();
    for (std::size_t i = 0; same && i < lower.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        same = c == lower[i];
    }
    return same;
}

// Whether the last part of `path` is the host file name `host`, in any letter case
// (a card's file system, and Windows, do not tell the cases apart).
constexpr bool is_named(std::string_view path, std::string_view host)
{
    return same_in_any_case(name_of(path), host);
}

// Whether the last part of `path` is one of the host's file names.
constexpr bool is_host_file_name(std::string_view path)
{
    return is_named(path, system_icons) || is_named(path, boot_icons) || is_named(path, logo);
}

// The program that draws the host file `path` names back as a picture, for a user
// who gave it to a converter; null for a path of another name.
constexpr const char* drawn_by(std::string_view path)
{
    if (is_named(path, system_icons) || is_named(path, boot_icons)) {
        return icon_drawer;
    }
    return is_named(path, logo) ? logo_drawer : nullptr;
}

}  // namespace host_files
