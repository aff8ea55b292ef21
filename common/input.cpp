#include "input.hpp"

namespace input {

std::FILE* open(const char* path)
{
    return std::fopen(path, "rb");
}

}  // namespace input
