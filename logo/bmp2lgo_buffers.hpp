// The storage of a bmp2lgo run: static, of fixed size, alive for the whole run.
//
//   input_file    the open picture    main opens and closes it; read_logo_picture reads it
//                                     strictly forward
//   row_buffer    2048 bytes          read_logo_picture reads into it, each time from its first
//                                     byte: the file header, the header area (whose colour table
//                                     it copies into logo_image), then one 132-byte pixel row at a
//                                     time; pack_plane_bytes reads the row
//   logo_image    15360 bytes         main fills it with 0xFF; read_logo_picture stores the size
//                                     fields and the colour table, pack_plane_bytes the planes;
//                                     main writes it to "qel_sys4.lgo"
//
// logo_image is the logo file byte for byte, laid out as logo_layout.hpp draws it.
#pragma once

#include <array>
#include <cstdio>

#include "bmp.hpp"
#include "logo_layout.hpp"

namespace logo {

extern std::FILE* input_file;
extern bmp::RowBuffer row_buffer;
extern std::array<unsigned char, logo_size> logo_image;

}  // namespace logo
