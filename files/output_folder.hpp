// Where a program started on its own writes its outputs.  A pure function of a
// Windows path, so that it is tested on every platform.
#pragma once

#include <string_view>

namespace platform {

// The folder the outputs of a run go to, given the input picture's path as the
// program received it (UTF-8) and whether the program was started on its own: the
// only process in its console and writing its messages there, as Explorer starts
// it for a picture dropped onto its icon.  Empty means the current directory.
//
// Started from a console (cmd, PowerShell, a batch file), a program behaves as
// anywhere else.  Started on its own, its current directory is not one the user
// chose, so the outputs go beside the picture: the path up to and including its
// last separator ('\' or '/').  That needs a rooted path (a drive and a separator,
// a UNC name, or a separator first), as Explorer gives; a relative path names the
// picture from the current directory, which then stays the outputs' folder too.
constexpr std::string_view output_folder(std::string_view input_path, bool on_its_own)
{
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    const bool drive_root = input_path.size() >= 3 && input_path[1] == ':' && separator(input_path[2]);
    const bool rooted = drive_root || (!input_path.empty() && separator(input_path[0]));
    if (!on_its_own || !rooted) {
        return {};
    }
    // UTF-8 bytes of other characters are all 0x80 or above, so no '\' hides inside one.
    return input_path.substr(0, input_path.find_last_of("\\/") + 1);
}

}  // namespace platform
