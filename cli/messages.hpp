// The message texts more than one program prints.  Each program's own table
// (bmp2icn_messages.hpp and the like) lists these in its vocabulary beside its own
// texts, so it shows the program's whole vocabulary while each text has one name.
//
// A message is Japanese.  Its Shift-JIS bytes are what the programs write; the
// same text in UTF-8 stands beside them, and the message test ties the two
// together through iconv.  Every text ends in a line feed and is printed with
// one more, so an empty line follows it on the console.
#pragma once

#include <string_view>

namespace text {

struct Message {
    std::string_view sjis;     // the bytes written to standard output
    std::u8string_view utf8;   // the same text in UTF-8
    std::string_view english;  // what it means
};

// clang-format off
inline constexpr Message no_argument{"BMP\x83t\x83@\x83" "C\x83\x8B\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\n", u8"BMPファイルを指定してください\n", "please specify a BMP file"};
inline constexpr Message input_open_failed{"\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x83t\x83@\x83" "C\x83\x8B\x82\xCC\x83I\x81[\x83v\x83\x93\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\n", u8"読み込みファイルのオープンに失敗しました\n", "opening the input file failed"};
inline constexpr Message file_header_short{"\x83w\x83" "b\x83_\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94s(1)\n", u8"ヘッダ読み込み失敗(1)\n", "reading the header failed (1)"};
inline constexpr Message not_bmp{"BMP\x83t\x83@\x83" "C\x83\x8B\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n", u8"BMPファイルではありません\n", "this is not a BMP file"};
inline constexpr Message header_area_short{"\x83w\x83" "b\x83_\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94s(2)\n", u8"ヘッダ読み込み失敗(2)\n", "reading the header failed (2)"};
inline constexpr Message compressed{"\x88\xB3\x8FkBMP\x82\xC9\x82\xCD\x91\xCE\x89\x9E\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\n", u8"圧縮BMPには対応していません\n", "compressed BMPs are not supported"};
inline constexpr Message data_damaged{"BMP\x82\xCC\x83" "f\x81[\x83^\x82\xAA\x89\xF3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\n", u8"BMPのデータが壊れています\n", "the BMP data is damaged"};
inline constexpr Message read_failed{"\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x8E\xB8\x94s\n", u8"読み込み失敗\n", "reading failed"};
inline constexpr Message cannot_convert{"\x95\xCF\x8A\xB7\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\n", u8"変換できませんでした\n", "conversion was not possible"};
inline constexpr Message output_open_failed{"\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x83t\x83@\x83" "C\x83\x8B\x82\xCC\x83I\x81[\x83v\x83\x93\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\n", u8"書き込みファイルのオープンに失敗しました\n", "opening the output file failed"};
inline constexpr Message write_failed{"\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\n", u8"書き込みに失敗しました\n", "writing failed"};
inline constexpr Message output_is_input{"\x8Fo\x97\xCD\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x93\xFC\x97\xCD\x83t\x83@\x83" "C\x83\x8B\x82\xC6\x93\xAF\x82\xB6\x82\xC5\x82\xB7\n", u8"出力ファイルが入力ファイルと同じです\n", "the output file is the same as an input file"};
inline constexpr Message output_not_bmp{"\x8Fo\x97\xCD\x90\xE6\x82\xC9\x82\xCD" "BMP\x83t\x83@\x83" "C\x83\x8B\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\n", u8"出力先にはBMPファイルを指定してください\n", "please name a BMP file as the output"};
inline constexpr Message finished{"\x90\xB3\x8F\xED\x8FI\x97\xB9\n", u8"正常終了\n", "finished normally"};
// Before the console closes, when a program was started on its own (a picture dropped onto it).
inline constexpr Message press_any_key{"\x89\xBD\x82\xA9\x83L\x81[\x82\xF0\x89\x9F\x82\xB7\x82\xC6\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB7\n", u8"何かキーを押すと終了します\n", "press any key to finish"};
// clang-format on

}  // namespace text
