/*
 * Gives the run's shared buffers their single definition, so reading, packing and writing all work
 * on the same storage.
 */
#include "icon/bmp2icn_buffers.hpp"

namespace icon {

const char* input_path = nullptr;
std::FILE* input_file = nullptr;
bmp::RowBuffer row_buffer{};
bmp::Block input_block{};
std::array<std::uint32_t, sheet_columns> row_colours{};
std::array<unsigned char, system_icon_size> system_icon_image{};
std::array<unsigned char, boot_icon_size> boot_icon_image{};

}  // namespace icon
