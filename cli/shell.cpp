#include "cli/shell.hpp"

#include <cstring>

namespace shell {

const char* quoted(std::string_view word, Word& out)
{
    bool plain = !word.empty();
    for (const char c : word) {
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        plain = plain && (alphanumeric || (c != '\0' && std::strchr(native::unquoted, c) != nullptr));
    }
    std::size_t at = 0;
    const auto put = [&](std::string_view s) {
        for (const char c : s) {
            if (at + 1 < out.size()) {
                out[at++] = c;
            }
        }
    };
    if (plain) {
        put(word);
    } else {
        put(native::open_quote);
        for (const char& c : word) {
            put(native::inside_quotes(c));
        }
        put(native::close_quote);
    }
    out[at] = '\0';
    return out.data();
}

}  // namespace shell
