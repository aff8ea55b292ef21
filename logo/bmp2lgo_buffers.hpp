// The storage of a bmp2lgo run: static, of fixed size, alive for the whole run.
//
//   input_path    the picture's name  main sets it; the lines of standard error name it
//   input_file    the open picture    main opens and closes it; read_logo_picture reads it
//                                     strictly forward
//   row_buffer    2048 bytes          read_logo_picture reads into it, each time from its first
//                                     byte: the file header, the header area (whose colour table
//                                     it copies into logo_image), then one pixel row at a time as
//                                     132 bytes of two pixels each (the row decoder copies a
//                                     plain 4-bit row in as stored; any other read_logo_picture
//                                     packs from pixel_row or colour_numbers); pack_plane_bytes
//                                     reads the row
//   input_block   64 KiB              the row decoder reads the pixel data through it
//   pixel_row     288 bytes           the row decoder writes each row of a colour-index picture
//                                     that is not plain 4-bit into it, one index a byte;
//                                     read_logo_picture tests the indices and packs them into
//                                     row_buffer
//   colour_row    264 colours         the row decoder writes each true-colour row into it
//   colour_numbers 264 x 115 bytes    read_logo_picture numbers each true-colour pixel in it by
//                                     the order its colour was first read, then, once all rows
//                                     are in, by the order it first appears from the top left
//   logo_image    15360 bytes         main fills it with 0xFF; read_logo_picture stores the size
//                                     fields and the colour table, pack_plane_bytes the planes;
//                                     main writes it to "qel_sys4.lgo"
//
// logo_image is the logo file byte for byte, laid out as logo_layout.hpp draws it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "bmp/bmp.hpp"
#include "bmp/bmp_rows.hpp"
#include "logo/logo_layout.hpp"

namespace logo {

// A stored row of the picture, padding included, one index a byte: the longest
// is that of 1-bit rows, 264 pixels rounded up to 288.
inline constexpr std::size_t pixel_row_size = bmp::stored_length(picture_width, 1);

extern const char* input_path;
extern std::FILE* input_file;
extern bmp::RowBuffer row_buffer;
extern bmp::Block input_block;
extern std::array<unsigned char, pixel_row_size> pixel_row;
extern std::array<std::uint32_t, picture_width> colour_row;
extern std::array<std::array<unsigned char, picture_width>, picture_height> colour_numbers;
extern std::array<unsigned char, logo_size> logo_image;

}  // namespace logo
