// Messages on standard output, the only way the programs tell an outcome.
#pragma once

#include "messages.hpp"

namespace console {

// Writes the message's text and one more line feed, so an empty line follows it.
void print_message(const text::Message& message);

// Prints why the input is refused and gives a reader's result for that, 1.
inline int refuse(const text::Message& message)
{
    print_message(message);
    return 1;
}

}  // namespace console
