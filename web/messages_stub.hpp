// Stand-in for the programs' shared message table until it reaches this branch:
// each text as the page shows it, with its English meaning.
#pragma once

#include <array>

namespace text {

// A row of three borrowed pointers: nothing here copies or frees the text, so whatever they point
// to must outlive the row, as string literals do. The rows below are filled by position and all
// three fields have the same type, so reordering the fields would still compile but put texts in
// the wrong place.
struct Message {
    const char* sjis;
    // Ends with a line feed in every row below, unlike the English, so a comparison with a line
    // already split from the output must drop it first. These are plain char literals, so the
    // bytes are UTF-8 only if the compiler's ordinary literal encoding is.
    const char* utf8;
    const char* english;
};

}  // namespace text

namespace stub {

// The array's length is deduced from the rows, so adding one changes its type and no count needs
// updating. BMP marks top-row-first storage with a negative height, which is how one text can
// cover both too few rows and the wrong row order. Widths from 512 to 2048 fall between the two
// width texts.
inline constexpr std::array bmp2icn_messages{
    text::Message{"", "BMPファイルを指定してください\n", "No file was named: please name a BMP file."},
    text::Message{"", "読み込みファイルのオープンに失敗しました\n", "The input file could not be opened."},
    text::Message{"", "ヘッダ読み込み失敗(1)\n", "The file is shorter than the 14-byte BMP file header."},
    text::Message{"", "BMPファイルではありません\n", "This is not a BMP file: it does not start with \"BM\"."},
    text::Message{"", "ヘッダ読み込み失敗(2)\n", "The file ends before the pixel data begins."},
    text::Message{"", "256色BMP以外には対応していません\n", "Only 256-colour (8-bit) BMP files are supported."},
    text::Message{"", "圧縮BMPには対応していません\n", "Compressed BMP files are not supported: save it uncompressed."},
    text::Message{"", "BMPの水平サイズが足りません\n", "The picture is narrower than 512 pixels."},
    text::Message{"", "BMPの垂直サイズが足りません\n", "The picture has fewer than 544 rows (or is stored top row first)."},
    text::Message{"", "BMPの水平サイズが大きすぎます\n", "The picture is wider than 2048 pixels."},
    text::Message{"", "読み込み失敗\n", "The file ends inside the 544 rows that are used."},
    text::Message{"", "変換できませんでした\n", "Conversion was not possible; no output file was written."},
    text::Message{"", "書き込みファイルのオープンに失敗しました(システムアイコン)\n", "qel_sys2.icn could not be created."},
    text::Message{"", "書き込みに失敗しました(システムアイコン)\n", "qel_sys2.icn could not be written whole."},
    text::Message{"", "書き込みファイルのオープンに失敗しました(ブートアイコン)\n", "qel_sys5.ic2 could not be created."},
    text::Message{"", "書き込みに失敗しました(ブートアイコン)\n", "qel_sys5.ic2 could not be written whole."},
    text::Message{"", "正常終了\n", "Finished normally."},
};

// Some Japanese texts recur in other tables with another English meaning, such as the plain read
// failure, so look a text up in its own program's table. The sizes follow from one bit per pixel:
// 512 x 512 / 8 = 32768 bytes for the system icons and 256 x 32 / 8 = 1024 for the boot strip.
inline constexpr std::array icn2bmp_messages{
    text::Message{"", "BMPファイルを指定してください\n", "No file was named: name the BMP file to write."},
    text::Message{"", "読み込みファイルのオープンに失敗しました(システムアイコン)\n", "qel_sys2.icn could not be opened."},
    text::Message{"", "読み込みファイルのオープンに失敗しました(ブートアイコン)\n", "qel_sys5.ic2 could not be opened."},
    text::Message{"", "読み込み失敗\n", "An input file is shorter than its size (32768 or 1024 bytes)."},
    text::Message{"", "変換できませんでした\n", "Conversion was not possible; no picture was written."},
    text::Message{"", "書き込みファイルのオープンに失敗しました\n", "The picture could not be created."},
    text::Message{"", "書き込みに失敗しました\n", "The picture could not be written whole."},
    text::Message{"", "正常終了\n", "Finished normally."},
};

// Unlike the icon sheet's minimums, both dimensions must match exactly here. At 4 bits a pixel, a
// row of 264 takes 132 bytes, already a multiple of four, so BMP rows carry no padding.
inline constexpr std::array bmp2lgo_messages{
    text::Message{"", "BMPファイルを指定してください\n", "No file was named: please name a BMP file."},
    text::Message{"", "読み込みファイルのオープンに失敗しました\n", "The input file could not be opened."},
    text::Message{"", "ヘッダ読み込み失敗(1)\n", "The file is shorter than the 14-byte BMP file header."},
    text::Message{"", "BMPファイルではありません\n", "This is not a BMP file."},
    text::Message{"", "ヘッダ読み込み失敗(2)\n", "The file ends before the pixel data begins."},
    text::Message{"", "16色BMP以外には対応していません\n", "Only 16-colour (4-bit) BMP files are supported."},
    text::Message{"", "圧縮BMPには対応していません\n", "Compressed BMP files are not supported: save it uncompressed."},
    text::Message{"", "BMPの水平サイズが不正です\n", "The width is not 264 pixels."},
    text::Message{"", "BMPの垂直サイズが不正です\n", "The height is not 115 rows (or the picture is stored top row first)."},
    text::Message{"", "読み込み失敗\n", "The file ends inside the pixel rows."},
    text::Message{"", "変換できませんでした\n", "Conversion was not possible; the logo file was not written."},
    text::Message{"", "書き込みファイルのオープンに失敗しました\n", "qel_sys4.lgo could not be created."},
    text::Message{"", "書き込みに失敗しました\n", "qel_sys4.lgo could not be written whole."},
    text::Message{"", "正常終了\n", "Finished normally."},
};

// The pixels alone need 132 x 115 = 15180 of the 15360 bytes.
inline constexpr std::array lgo2bmp_messages{
    text::Message{"", "BMPファイルを指定してください\n", "No file was named: name the BMP file to write."},
    text::Message{"", "読み込みファイルのオープンに失敗しました\n", "qel_sys4.lgo could not be opened."},
    text::Message{"", "読み込み失敗\n", "The logo file is shorter than 15360 bytes."},
    text::Message{"", "ロゴファイルではありません\n", "The size header is not 264 by 115: this is not a logo file."},
    text::Message{"", "変換できませんでした\n", "Conversion was not possible; no picture was written."},
    text::Message{"", "書き込みファイルのオープンに失敗しました\n", "The picture could not be created."},
    text::Message{"", "書き込みに失敗しました\n", "The picture could not be written whole."},
    text::Message{"", "正常終了\n", "Finished normally."},
};

}  // namespace stub
