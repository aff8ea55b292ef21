// The storage of a bmp2icn run: static, of fixed size, alive for the whole run.
//
//   input_path         the sheet's name   main sets it; the lines of standard error name it
//   input_file         the open sheet      main opens and closes it; read_icon_sheet reads it
//                                          strictly forward
//   row_buffer         2048 bytes          read_icon_sheet reads into it, each time from its first
//                                          byte: the file header, the header area, then one pixel
//                                          row at a time, one colour index a byte, or read by
//                                          brightness 0 for ink and 1 elsewhere (the row decoder
//                                          or read_icon_sheet writes it); the row packing reads it
//   input_block        64 KiB              the row decoder reads the pixel data through it
//   row_colours        512 colours         a PNG sheet's row laid on white, before it is read as ink
//                                          (of a sheet read whole, its outside in parts of 512)
//   system_icon_image  32768 bytes         the row packing writes it: first the boot strip into
//                                          its first 1024 bytes, then all of it with the system
//                                          icons; main writes it to "qel_sys2.icn"
//   boot_icon_image    1024 bytes          read_icon_sheet copies the boot strip into it; main
//                                          writes it to "qel_sys5.ic2"
//
// The images are laid out as icon_layout.hpp draws them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "bmp/bmp.hpp"
#include "bmp/bmp_rows.hpp"
#include "icon/icon_layout.hpp"

namespace icon {

extern const char* input_path;
extern std::FILE* input_file;
extern bmp::RowBuffer row_buffer;
extern bmp::Block input_block;
extern std::array<std::uint32_t, sheet_columns> row_colours;
extern std::array<unsigned char, system_icon_size> system_icon_image;
extern std::array<unsigned char, boot_icon_size> boot_icon_image;

}  // namespace icon
