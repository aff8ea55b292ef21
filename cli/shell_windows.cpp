// A word of a printed command for the Windows command prompt and PowerShell: a file
// name holds no double quote, so a pair of them is enough.
#include <string_view>

#include "cli/details.hpp"

namespace details {

const char* shell_word(const char* word, std::span<char> room)
{
    constexpr std::string_view plain = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_+=:,./\\-";
    const std::string_view w = word;
    const bool quoted = w.empty() || w.find_first_not_of(plain) != std::string_view::npos;
    std::size_t n = 0;
    const auto put = [&](char c) {
        if (n + 1 < room.size()) {
            room[n++] = c;
        }
    };
    if (quoted) {
        put('"');
    }
    for (const char c : w) {
        put(c);
    }
    if (quoted) {
        put('"');
    }
    room[n] = '\0';
    return room.data();
}

}  // namespace details
