#include "bmp2lgo_buffers.hpp"

namespace logo {

const char* input_path = nullptr;
std::FILE* input_file = nullptr;
bmp::RowBuffer row_buffer{};
std::array<unsigned char, pixel_row_size> pixel_row{};
std::array<unsigned char, logo_size> logo_image{};

}  // namespace logo
