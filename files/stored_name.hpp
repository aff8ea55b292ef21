// The name Windows stores a file under, given the name it is opened by.  A pure
// function of a Windows path, so that it is tested on every platform.
#pragma once

#include <string_view>

namespace platform {

// Windows drops the dots and spaces that end the last part of a path when it opens
// or makes the file: "pic.png." and "pic.png " are pic.png.  A path written with the
// \\?\ prefix is taken as it stands, and so are the parts "." and "..".  The result
// is `path` less those characters: what its name is judged by.
constexpr std::string_view windows_stored_name(std::string_view path)
{
    if (path.starts_with(R"(\\?\)")) {
        return path;
    }
    std::size_t start = path.size();
    while (start > 0 && path[start - 1] != '\\' && path[start - 1] != '/' && !(start == 2 && path[1] == ':')) {
        --start;
    }
    const std::string_view last = path.substr(start);
    if (last == "." || last == "..") {
        return path;
    }
    std::size_t end = path.size();
    while (end > start && (path[end - 1] == '.' || path[end - 1] == ' ')) {
        --end;
    }
    return path.substr(0, end);
}

}  // namespace platform
