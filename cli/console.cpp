#include "cli/console.hpp"

#include <cstdio>

namespace console {

void print_text(std::string_view text)
{
    // An empty view may hold no pointer at all, which fwrite may not be given.
    if (!text.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
}

void print_sjis(const text::Message& message)
{
    std::fwrite(message.sjis.data(), 1, message.sjis.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace console
