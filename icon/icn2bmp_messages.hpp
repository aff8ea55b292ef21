// Every text icn2bmp prints: its own spelled out here, and in its vocabulary the shared
// ones of cli/messages.hpp beside them.
// The form of a message is described in messages.hpp.
#pragma once

#include <array>

#include "cli/messages.hpp"

namespace icn2bmp::msg {

using text::Message;

// clang-format off
inline constexpr Message system_input_open_failed{"\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x83t\x83@\x83" "C\x83\x8B\x82\xCC\x83I\x81[\x83v\x83\x93\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD(\x83V\x83X\x83" "e\x83\x80\x83" "A\x83" "C\x83R\x83\x93)\n", u8"読み込みファイルのオープンに失敗しました(システムアイコン)\n", "opening the input file failed (system icons)"};
// Used for a failed read of the boot-icon file, and also printed after the system-icon message
// when the shared lock is not obtained.
inline constexpr Message boot_input_open_failed{"\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x83t\x83@\x83" "C\x83\x8B\x82\xCC\x83I\x81[\x83v\x83\x93\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD(\x83u\x81[\x83g\x83" "A\x83" "C\x83R\x83\x93)\n", u8"読み込みファイルのオープンに失敗しました(ブートアイコン)\n", "opening the input file failed (boot icons)"};
// clang-format on

inline constexpr std::array vocabulary{&text::no_argument,    &system_input_open_failed, &boot_input_open_failed,
                                       &text::read_failed,    &text::output_is_input,    &text::output_not_bmp,
                                       &text::cannot_convert, &text::output_open_failed, &text::write_failed,
                                       &text::finished,       &text::press_any_key};

}  // namespace icn2bmp::msg
