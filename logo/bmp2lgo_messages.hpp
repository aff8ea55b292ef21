// Every text bmp2lgo prints: the shared ones by name, its own spelled out here.
// The form of a message is described in messages.hpp.
#pragma once

#include <array>

#include "cli/messages.hpp"

namespace logo::msg {

using text::Message;

// Bound by reference, as are the shared names below, so the addresses in vocabulary are those of
// the text:: objects; a copy would have an address of its own.
inline constexpr const Message& no_argument = text::no_argument;
inline constexpr const Message& input_open_failed = text::input_open_failed;
inline constexpr const Message& file_header_short = text::file_header_short;
inline constexpr const Message& not_bmp = text::not_bmp;
inline constexpr const Message& header_area_short = text::header_area_short;
inline constexpr const Message& compressed = text::compressed;
inline constexpr const Message& read_failed = text::read_failed;
inline constexpr const Message& data_damaged = text::data_damaged;
// Printed before any byte of the picture is read, and followed by cannot_convert.
inline constexpr const Message& output_is_input = text::output_is_input;
// The second line after output_is_input or a refused picture; main does not print it when the
// input cannot be opened or the write fails.
inline constexpr const Message& cannot_convert = text::cannot_convert;
// Handed to output::write_file together with write_failed; main prints finished only when that
// call returns true.
inline constexpr const Message& output_open_failed = text::output_open_failed;
inline constexpr const Message& write_failed = text::write_failed;
inline constexpr const Message& finished = text::finished;
inline constexpr const Message& press_any_key = text::press_any_key;

// clang-format off
inline constexpr Message not_16_colours{"16\x90" "FBMP\x88\xC8\x8AO\x82\xC9\x82\xCD\x91\xCE\x89\x9E\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\n", u8"16色BMP以外には対応していません\n", "only 16-colour BMPs are supported"};
// The literal is split after \x83 because a hex escape takes in every hex digit that follows:
// unsplit, \x83C would be one escape, too large for a char.
inline constexpr Message width_wrong{"BMP\x82\xCC\x90\x85\x95\xBD\x83T\x83" "C\x83Y\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\n", u8"BMPの水平サイズが不正です\n", "the width of the BMP is wrong"};
inline constexpr Message height_wrong{"BMP\x82\xCC\x90\x82\x92\xBC\x83T\x83" "C\x83Y\x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\n", u8"BMPの垂直サイズが不正です\n", "the height of the BMP is wrong"};
// F is a hex digit too, so the literal is split after each \x90 that precedes it.
inline constexpr Message too_many_colours{"16\x90" "F\x82\xF0\x92\xB4\x82\xA6\x82\xE9\x90" "F\x82\xAA\x8Eg\x82\xED\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\n", u8"16色を超える色が使われています\n", "a colour above the 16 is used"};
// clang-format on

inline constexpr std::array vocabulary{
    &no_argument,     &input_open_failed, &file_header_short,  &not_bmp,      &header_area_short, &not_16_colours,
    &compressed,      &width_wrong,       &height_wrong,       &read_failed,  &data_damaged,      &too_many_colours,
    &output_is_input, &cannot_convert,    &output_open_failed, &write_failed, &finished,          &press_any_key};

}  // namespace logo::msg
