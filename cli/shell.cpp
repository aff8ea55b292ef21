/*
 * Builds the words of printed shell commands in buffers the caller owns. Each piece is appended by
 * put, which drops what does not fit. imagemagick_word and file_word add their prefixes around
 * quoted, while name_beside returns its name unquoted, still to be passed through one of the
 * others.
 */
#include "cli/shell.hpp"

#include <cstring>

namespace shell {

namespace {

// Puts `s` into `out` from `at` on, as far as it holds, and keeps the end.
void put(std::string_view s, Word& out, std::size_t& at)
{
    for (const char c : s) {
        // The last place is kept for the null.
        if (at + 1 < out.size()) {
            out[at++] = c;
        }
    }
    out[at] = '\0';
}

}  // namespace

const char* quoted(std::string_view word, Word& out)
{
    // An empty word needs quotes, or the shell would see no word.
    bool plain = !word.empty();
    for (const char c : word) {
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // strchr also finds the closing null of its string, so a null byte is ruled out first.
        plain = plain && (alphanumeric || (c != '\0' && std::strchr(native::unquoted, c) != nullptr));
    }
    std::size_t at = 0;
    out[0] = '\0';
    if (plain) {
        put(word, out, at);
    } else {
        put(native::open_quote, out, at);
        for (const char& c : word) {
            put(native::inside_quotes(c), out, at);
        }
        put(native::close_quote, out, at);
    }
    return out.data();
}

std::string_view name_beside(std::string_view path, std::string_view ending, Word& out)
{
    std::size_t name = path.size();
    while (name > 0 && !is_separator(path[name - 1])) {
        --name;
    }
    const std::size_t dot = path.rfind('.');
    std::size_t at = 0;
    out[0] = '\0';
    // "pics.d/photo.bmp" has name 7 and dot 12, and loses ".bmp"; "pics.d/photo" has its dot at 4,
    // in the folder, and stays whole.
    put(dot != std::string_view::npos && dot > name ? path.substr(0, dot) : path, out, at);
    put(ending, out, at);
    return {out.data(), at};
}

const char* imagemagick_word(std::string_view path, std::string_view format, Picture use, Word& out)
{
    static Word name;
    std::size_t at = 0;
    name[0] = '\0';
    if (use == Picture::written_in_format || path.starts_with('-') || path.find(':') != std::string_view::npos) {
        put(format, name, at);
        put(":", name, at);
    }
    for (const char& c : path) {
        put(use != Picture::read && c == '%' ? std::string_view("%%") : std::string_view(&c, 1), name, at);
    }
    // Quoted last, so that the format and the path make one word.
    return quoted({name.data(), at}, out);
}

const char* file_word(std::string_view path, Word& out)
{
    static Word word;
    quoted(path, word);
    std::size_t at = 0;
    out[0] = '\0';
    // Outside the quotes, since "-- " must be a word of its own.
    put(path.starts_with('-') ? "-- " : "", out, at);
    put(word.data(), out, at);
    return out.data();
}

}  // namespace shell
