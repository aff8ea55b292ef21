#include "console.hpp"

#include <cstdio>

namespace console {

void print_message(const text::Message& message)
{
    std::fwrite(message.sjis.data(), 1, message.sjis.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace console
