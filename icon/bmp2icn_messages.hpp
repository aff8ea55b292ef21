// Every text bmp2icn prints: its own spelled out here, and in its vocabulary the shared
// ones of cli/messages.hpp beside them.
// The form of a message is described in messages.hpp.
#pragma once

#include <array>

#include "cli/messages.hpp"

namespace icon::msg {

using text::Message;

// clang-format off
inline constexpr Message not_256_colours{"256\x90" "FBMP\x88\xC8\x8AO\x82\xC9\x82\xCD\x91\xCE\x89\x9E\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\n", u8"256色BMP以外には対応していません\n", "only 256-colour BMPs are supported"};
// The bytes are cut into two literals before a letter that is also a hex digit: in \x83C the
// escape would run on and swallow the C, while \x83T needs no cut because T is no hex digit. The
// compiler joins the pieces into one string.
inline constexpr Message too_narrow{"BMP\x82\xCC\x90\x85\x95\xBD\x83T\x83" "C\x83Y\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n", u8"BMPの水平サイズが足りません\n", "the BMP is not wide enough"};
// The sheet needs 544 rows: 16 bands of 32 rows make 512 and the boot strip below them takes 32
// more, so 543 rows are already too few.
inline constexpr Message too_short{"BMP\x82\xCC\x90\x82\x92\xBC\x83T\x83" "C\x83Y\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n", u8"BMPの垂直サイズが足りません\n", "the BMP is not tall enough"};
// The row buffer holds 2048 bytes, one pixel a byte, so a row of 2049 pixels would not fit.
// Columns from 512 on are allowed but never reach the icons.
inline constexpr Message too_wide{"BMP\x82\xCC\x90\x85\x95\xBD\x83T\x83" "C\x83Y\x82\xAA\x91\xE5\x82\xAB\x82\xB7\x82\xAC\x82\xDC\x82\xB7\n", u8"BMPの水平サイズが大きすぎます\n", "the BMP is too wide"};
// main hands this to output::write_files together with the system-icon file and the message for a
// failed write. Only the words in brackets tell the two icon files apart, so they must match the
// file the message is paired with.
inline constexpr Message system_output_open_failed{"\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x83t\x83@\x83" "C\x83\x8B\x82\xCC\x83I\x81[\x83v\x83\x93\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD(\x83V\x83X\x83" "e\x83\x80\x83" "A\x83" "C\x83R\x83\x93)\n", u8"書き込みファイルのオープンに失敗しました(システムアイコン)\n", "opening the output file failed (system icons)"};
inline constexpr Message system_write_failed{"\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD(\x83V\x83X\x83" "e\x83\x80\x83" "A\x83" "C\x83R\x83\x93)\n", u8"書き込みに失敗しました(システムアイコン)\n", "writing failed (system icons)"};
// A failure with the system icons does not stop the boot icons from being written, so each file
// needs messages of its own.
inline constexpr Message boot_output_open_failed{"\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x83t\x83@\x83" "C\x83\x8B\x82\xCC\x83I\x81[\x83v\x83\x93\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD(\x83u\x81[\x83g\x83" "A\x83" "C\x83R\x83\x93)\n", u8"書き込みファイルのオープンに失敗しました(ブートアイコン)\n", "opening the output file failed (boot icons)"};
inline constexpr Message boot_write_failed{"\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD(\x83u\x81[\x83g\x83" "A\x83" "C\x83R\x83\x93)\n", u8"書き込みに失敗しました(ブートアイコン)\n", "writing failed (boot icons)"};
// clang-format on

inline constexpr std::array vocabulary{&text::no_argument,
                                       &text::input_open_failed,
                                       &text::file_header_short,
                                       &text::not_bmp,
                                       &text::header_area_short,
                                       &not_256_colours,
                                       &text::compressed,
                                       &too_narrow,
                                       &too_short,
                                       &too_wide,
                                       &text::read_failed,
                                       &text::data_damaged,
                                       &text::output_is_input,
                                       &text::cannot_convert,
                                       &system_output_open_failed,
                                       &system_write_failed,
                                       &boot_output_open_failed,
                                       &boot_write_failed,
                                       &text::finished,
                                       &text::press_any_key};

}  // namespace icon::msg
