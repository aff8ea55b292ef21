/*
 * Defines the storage of a bmp2lgo run; being static, the pointers start as null and the arrays as
 * zeros.
 */
#include "logo/bmp2lgo_buffers.hpp"

namespace logo {

const char* input_path = nullptr;
std::FILE* input_file = nullptr;
bmp::RowBuffer row_buffer{};
bmp::Block input_block{};
std::array<unsigned char, pixel_row_size> pixel_row{};
std::array<std::uint32_t, picture_width> colour_row{};
std::array<std::array<unsigned char, picture_width>, picture_height> colour_numbers{};
std::array<unsigned char, logo_size> logo_image{};

}  // namespace logo
