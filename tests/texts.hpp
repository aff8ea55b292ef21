// The tests' Japanese texts, each spelled here once as the user reads it: the messages
// the tests expect, apart from the programs' tables (each test turns them into the
// bytes it expects), and the Japanese names of the files and folders they make.
#pragma once

#include <string>

namespace texts {

inline const std::u8string finished = u8"正常終了\n";
inline const std::u8string cannot_convert = u8"変換できませんでした\n";
inline const std::u8string open_failed = u8"読み込みファイルのオープンに失敗しました\n";
inline const std::u8string system_open_failed = u8"読み込みファイルのオープンに失敗しました(システムアイコン)\n";
inline const std::u8string boot_open_failed = u8"読み込みファイルのオープンに失敗しました(ブートアイコン)\n";
inline const std::u8string create_failed = u8"書き込みファイルのオープンに失敗しました\n";
inline const std::u8string system_create_failed = u8"書き込みファイルのオープンに失敗しました(システムアイコン)\n";
inline const std::u8string boot_create_failed = u8"書き込みファイルのオープンに失敗しました(ブートアイコン)\n";
inline const std::u8string write_failed = u8"書き込みに失敗しました\n";
inline const std::u8string system_write_failed = u8"書き込みに失敗しました(システムアイコン)\n";
inline const std::u8string boot_write_failed = u8"書き込みに失敗しました(ブートアイコン)\n";
inline const std::u8string same_file = u8"出力ファイルが入力ファイルと同じです\n";
inline const std::u8string name_a_bmp = u8"BMPファイルを指定してください\n";
inline const std::u8string name_a_bmp_output = u8"出力先にはBMPファイルを指定してください\n";
inline const std::u8string header_1 = u8"ヘッダ読み込み失敗(1)\n";
inline const std::u8string header_2 = u8"ヘッダ読み込み失敗(2)\n";
inline const std::u8string not_bmp = u8"BMPファイルではありません\n";
inline const std::u8string not_logo = u8"ロゴファイルではありません\n";
inline const std::u8string compressed = u8"圧縮BMPには対応していません\n";
inline const std::u8string read_failed = u8"読み込み失敗\n";
inline const std::u8string damaged = u8"BMPのデータが壊れています\n";
inline const std::u8string too_short = u8"BMPの垂直サイズが足りません\n";
inline const std::u8string too_narrow = u8"BMPの水平サイズが足りません\n";
inline const std::u8string too_wide = u8"BMPの水平サイズが大きすぎます\n";
inline const std::u8string width_wrong = u8"BMPの水平サイズが不正です\n";
inline const std::u8string height_wrong = u8"BMPの垂直サイズが不正です\n";
inline const std::u8string too_many = u8"16色を超える色が使われています\n";
inline const std::u8string sheet_depth = u8"256色BMP以外には対応していません\n";
inline const std::u8string logo_depth = u8"16色BMP以外には対応していません\n";

// Names in Japanese the tests give their files and folders.  ソ and 表 end in 0x5C,
// '\', in Shift-JIS: a name split in that code page instead of in UTF-8 is cut
// inside them.
inline const std::u8string icon_name = u8"アイコン.bmp";
inline const std::u8string table_name = u8"ソフトの表.bmp";
inline const std::u8string table_2_name = u8"ソフトの表 2.bmp";
inline const std::u8string pictures_folder = u8"絵 と ロゴ";
inline const std::u8string work_folder = u8"作業 フォルダ";
inline const std::u8string desktop_path = u8"C:\\ユーザー\\デスクトップ\\";
inline const std::u8string table_path = u8"C:\\ソフト\\表\\";
inline const std::u8string table_only_name = u8"表.bmp";

}  // namespace texts
