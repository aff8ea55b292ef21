// Writing an output file whole, with the program's own message for each way it fails.
#pragma once

#include <cstddef>

#include "messages.hpp"

namespace output {

// Creates (or cuts) the file `name` and writes the `size` bytes of `data` to it in
// one call.  Prints `open_failed` or `write_failed` and returns false when the file
// is not whole.
bool write_file(const char* name, const unsigned char* data, std::size_t size, const text::Message& open_failed,
                const text::Message& write_failed);

}  // namespace output
