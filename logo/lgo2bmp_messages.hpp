// Every text lgo2bmp prints: the shared ones by name, its own spelled out here.
// The form of a message is described in messages.hpp.
#pragma once

#include <array>

#include "cli/messages.hpp"

namespace lgo2bmp::msg {

using text::Message;

inline constexpr const Message& no_argument = text::no_argument;
inline constexpr const Message& input_open_failed = text::input_open_failed;
inline constexpr const Message& read_failed = text::read_failed;
inline constexpr const Message& cannot_convert = text::cannot_convert;
inline constexpr const Message& output_is_input = text::output_is_input;
inline constexpr const Message& output_not_bmp = text::output_not_bmp;
inline constexpr const Message& output_open_failed = text::output_open_failed;
inline constexpr const Message& write_failed = text::write_failed;
inline constexpr const Message& finished = text::finished;
inline constexpr const Message& press_any_key = text::press_any_key;

// clang-format off
inline constexpr Message not_logo{"\x83\x8D\x83S\x83t\x83@\x83" "C\x83\x8B\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n", u8"ロゴファイルではありません\n", "this is not a logo file"};
// clang-format on

inline constexpr std::array vocabulary{&no_argument,  &input_open_failed, &output_is_input, &output_not_bmp,
                                       &read_failed,  &not_logo,          &cannot_convert,  &output_open_failed,
                                       &write_failed, &finished,          &press_any_key};

}  // namespace lgo2bmp::msg
