// Every text bmp2lgo prints: its own spelled out here, and in its vocabulary the shared
// ones of cli/messages.hpp beside them.
// The form of a message is described in messages.hpp.
#pragma once

#include <array>

#include "cli/messages.hpp"

namespace logo::msg {

using text::Message;

// clang-format off
inline constexpr Message not_16_colours{"16\x90" "FBMP\x88\xC8\x8AO\x82\xC9\x82\xCD\x91\xCE\x89\x9E\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\n", u8"16色BMP以外には対応していません\n", "only 16-colour BMPs are supported"};
// The first literal is broken before the C because a hex escape takes in every hex digit that
// follows it: unbroken, \x83C would be one escape, too large for a char. No break is needed before
// T, which is no hex digit.
inline constexpr Message width_wrong{"BMP\x82\xCC\x90\x85\x95\xBD\x83T\x83" "C\x83Y\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\n", u8"BMPの水平サイズが不正です\n", "the width of the BMP is wrong"};
// Only the bytes that name the direction differ from width_wrong, and the break before C is needed
// here too. As with its neighbours, the first two forms end in a newline and the English one does
// not.
inline constexpr Message height_wrong{"BMP\x82\xCC\x90\x82\x92\xBC\x83T\x83" "C\x83Y\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\n", u8"BMPの垂直サイズが不正です\n", "the height of the BMP is wrong"};
// F is a hex digit as well, so each \x90 before it is closed by a break, while \x8E can be
// followed directly by g. A message added here joins vocabulary only when its address is put into
// that list by hand.
inline constexpr Message too_many_colours{"16\x90" "F\x82\xF0\x92\xB4\x82\xA6\x82\xE9\x90" "F\x82\xAA\x8Eg\x82\xED\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\n", u8"16色を超える色が使われています\n", "a colour above the 16 is used"};
// clang-format on

inline constexpr std::array vocabulary{&text::no_argument,
                                       &text::input_open_failed,
                                       &text::file_header_short,
                                       &text::not_bmp,
                                       &text::header_area_short,
                                       &not_16_colours,
                                       &text::compressed,
                                       &width_wrong,
                                       &height_wrong,
                                       &text::read_failed,
                                       &text::data_damaged,
                                       &too_many_colours,
                                       &text::output_is_input,
                                       &text::cannot_convert,
                                       &text::output_open_failed,
                                       &text::write_failed,
                                       &text::finished,
                                       &text::press_any_key};

}  // namespace logo::msg
