// Every text lgo2bmp prints: its own spelled out here, and in its vocabulary the shared
// ones of cli/messages.hpp beside them.
// The form of a message is described in messages.hpp.
#pragma once

#include <array>

#include "cli/messages.hpp"

namespace lgo2bmp::msg {

using text::Message;

// clang-format off
inline constexpr Message not_logo{"\x83\x8D\x83S\x83t\x83@\x83" "C\x83\x8B\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n", u8"ロゴファイルではありません\n", "this is not a logo file"};
// clang-format on

inline constexpr std::array vocabulary{&text::no_argument,    &text::input_open_failed,  &text::output_is_input,
                                       &text::output_not_bmp, &text::read_failed,        &not_logo,
                                       &text::cannot_convert, &text::output_open_failed, &text::write_failed,
                                       &text::finished,       &text::press_any_key};

}  // namespace lgo2bmp::msg
