#include "input.hpp"

#include "platform.hpp"

namespace input {

std::FILE* open(const char* path)
{
    return platform::open_file(path, "rb");
}

}  // namespace input
