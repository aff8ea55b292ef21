/*
 * Writes text to standard output by its length, needing no terminator.
 */
#include "console.hpp"

#include <cstdio>

namespace console {

void print_text(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace console
