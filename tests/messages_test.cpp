// Every program's message table against the Japanese texts converted to Shift-JIS
// by iconv, so that a wrong byte in an escape is caught.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "icn2bmp_messages.hpp"
#include "icon_messages.hpp"
#include "lgo2bmp_messages.hpp"
#include "logo_messages.hpp"
#include "support.hpp"

namespace {

struct Text {
    const char* name;
    const char* bytes;
    std::u8string utf8;
};

void PrintTo(const Text& t, std::ostream* os)
{
    *os << t.name;
}

class Message : public testing::TestWithParam<Text> {};

TEST_P(Message, IsTheTextInShiftJis)
{
    EXPECT_EQ(std::string(GetParam().bytes), test::sjis(GetParam().utf8));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Tables, Message,
    testing::Values(Text{"bmp2icn_no_argument", icon::msg::no_argument, u8"BMPファイルを指定してください\n"},
        Text{"bmp2icn_input_open_failed", icon::msg::input_open_failed, u8"読み込みファイルのオープンに失敗しました\n"},
        Text{"bmp2icn_file_header_short", icon::msg::file_header_short, u8"ヘッダ読み込み失敗(1)\n"},
        Text{"bmp2icn_not_bmp", icon::msg::not_bmp, u8"BMPファイルではありません\n"},
        Text{"bmp2icn_header_area_short", icon::msg::header_area_short, u8"ヘッダ読み込み失敗(2)\n"},
        Text{"bmp2icn_not_256_colours", icon::msg::not_256_colours, u8"256色BMP以外には対応していません\n"},
        Text{"bmp2icn_compressed", icon::msg::compressed, u8"圧縮BMPには対応していません\n"},
        Text{"bmp2icn_too_narrow", icon::msg::too_narrow, u8"BMPの水平サイズが足りません\n"},
        Text{"bmp2icn_too_short", icon::msg::too_short, u8"BMPの垂直サイズが足りません\n"},
        Text{"bmp2icn_too_wide", icon::msg::too_wide, u8"BMPの水平サイズが大きすぎます\n"},
        Text{"bmp2icn_row_short", icon::msg::row_short, u8"読み込み失敗\n"},
        Text{"bmp2icn_cannot_convert", icon::msg::cannot_convert, u8"変換できませんでした\n"},
        Text{"bmp2icn_system_open_failed", icon::msg::system_open_failed, u8"書き込みファイルのオープンに失敗しました(システムアイコン)\n"},
        Text{"bmp2icn_system_write_failed", icon::msg::system_write_failed, u8"書き込みに失敗しました(システムアイコン)\n"},
        Text{"bmp2icn_boot_open_failed", icon::msg::boot_open_failed, u8"書き込みファイルのオープンに失敗しました(ブートアイコン)\n"},
        Text{"bmp2icn_boot_write_failed", icon::msg::boot_write_failed, u8"書き込みに失敗しました(ブートアイコン)\n"},
        Text{"bmp2icn_finished", icon::msg::finished, u8"正常終了\n"},
        Text{"bmp2lgo_no_argument", logo::msg::no_argument, u8"BMPファイルを指定してください\n"},
        Text{"bmp2lgo_input_open_failed", logo::msg::input_open_failed, u8"読み込みファイルのオープンに失敗しました\n"},
        Text{"bmp2lgo_file_header_short", logo::msg::file_header_short, u8"ヘッダ読み込み失敗(1)\n"},
        Text{"bmp2lgo_not_bmp", logo::msg::not_bmp, u8"BMPファイルではありません\n"},
        Text{"bmp2lgo_header_area_short", logo::msg::header_area_short, u8"ヘッダ読み込み失敗(2)\n"},
        Text{"bmp2lgo_not_16_colours", logo::msg::not_16_colours, u8"16色BMP以外には対応していません\n"},
        Text{"bmp2lgo_compressed", logo::msg::compressed, u8"圧縮BMPには対応していません\n"},
        Text{"bmp2lgo_width_wrong", logo::msg::width_wrong, u8"BMPの水平サイズが不正です\n"},
        Text{"bmp2lgo_height_wrong", logo::msg::height_wrong, u8"BMPの垂直サイズが不正です\n"},
        Text{"bmp2lgo_row_short", logo::msg::row_short, u8"読み込み失敗\n"},
        Text{"bmp2lgo_cannot_convert", logo::msg::cannot_convert, u8"変換できませんでした\n"},
        Text{"bmp2lgo_output_open_failed", logo::msg::output_open_failed, u8"書き込みファイルのオープンに失敗しました\n"},
        Text{"bmp2lgo_write_failed", logo::msg::write_failed, u8"書き込みに失敗しました\n"},
        Text{"bmp2lgo_finished", logo::msg::finished, u8"正常終了\n"},
        Text{"icn2bmp_no_argument", icon_preview::msg::no_argument, u8"BMPファイルを指定してください\n"},
        Text{"icn2bmp_system_open_failed", icon_preview::msg::system_open_failed, u8"読み込みファイルのオープンに失敗しました(システムアイコン)\n"},
        Text{"icn2bmp_boot_open_failed", icon_preview::msg::boot_open_failed, u8"読み込みファイルのオープンに失敗しました(ブートアイコン)\n"},
        Text{"icn2bmp_read_failed", icon_preview::msg::read_failed, u8"読み込み失敗\n"},
        Text{"icn2bmp_cannot_convert", icon_preview::msg::cannot_convert, u8"変換できませんでした\n"},
        Text{"icn2bmp_output_open_failed", icon_preview::msg::output_open_failed, u8"書き込みファイルのオープンに失敗しました\n"},
        Text{"icn2bmp_write_failed", icon_preview::msg::write_failed, u8"書き込みに失敗しました\n"},
        Text{"icn2bmp_finished", icon_preview::msg::finished, u8"正常終了\n"},
        Text{"lgo2bmp_no_argument", logo_preview::msg::no_argument, u8"BMPファイルを指定してください\n"},
        Text{"lgo2bmp_input_open_failed", logo_preview::msg::input_open_failed, u8"読み込みファイルのオープンに失敗しました\n"},
        Text{"lgo2bmp_read_failed", logo_preview::msg::read_failed, u8"読み込み失敗\n"},
        Text{"lgo2bmp_not_logo", logo_preview::msg::not_logo, u8"ロゴファイルではありません\n"},
        Text{"lgo2bmp_cannot_convert", logo_preview::msg::cannot_convert, u8"変換できませんでした\n"},
        Text{"lgo2bmp_output_open_failed", logo_preview::msg::output_open_failed, u8"書き込みファイルのオープンに失敗しました\n"},
        Text{"lgo2bmp_write_failed", logo_preview::msg::write_failed, u8"書き込みに失敗しました\n"},
        Text{"lgo2bmp_finished", logo_preview::msg::finished, u8"正常終了\n"}),
    [](const testing::TestParamInfo<Text>& p) { return std::string(p.param.name); });
// clang-format on

}  // namespace
