// A word of a printed command for a POSIX shell (sh, bash, zsh).
#include <cstring>
#include <string_view>

#include "cli/details.hpp"

namespace details {

const char* shell_word(const char* word, std::span<char> room)
{
    constexpr std::string_view plain = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_@%+=:,./-";
    const std::string_view w = word;
    std::size_t n = 0;
    const auto put = [&](std::string_view part) {
        for (const char c : part) {
            if (n + 1 < room.size()) {
                room[n++] = c;
            }
        }
    };
    if (!w.empty() && w.find_first_not_of(plain) == std::string_view::npos) {
        put(w);
    } else {
        // Inside single quotes every byte is itself; a quote ends them, is escaped, and they begin again.
        put("'");
        for (const char c : w) {
            put(c == '\'' ? std::string_view("'\\''") : std::string_view(&c, 1));
        }
        put("'");
    }
    room[n] = '\0';
    return room.data();
}

}  // namespace details
