// Reading and testing an icon sheet: a BMP of colour indices (1, 2, 4 or 8 bits a pixel,
// plain or run-length encoded) or of true colour (16, 24 or 32 bits), 512 to 2048 pixels
// wide and at least 544 rows high, read strictly forward from its first byte.
#pragma once

#include <cstdio>
#include <optional>

#include "icon/bmp2icn_buffers.hpp"

namespace icon {

inline constexpr int min_width = 512;
inline constexpr int max_width = 2048;  // a row of one index a byte must fit row_buffer

// Reads the sheet from `sheet`, standing at its first byte, into system_icon_image
// and boot_icon_image, gathering the facts sheet_report.hpp tells.  Colour indices:
// index 0 is the ink; true colour: a pixel darker than mid-grey.  With a threshold N
// (1 to 255), every pixel is ink whose colour's luma is below N * 1000; inverted,
// every pixel whose luma is at or above the line (N * 1000, or 128 000), also on a
// sheet with a colour table.  Returns 0 when both are complete, or 1 after printing
// why the sheet was refused.
int read_icon_sheet(std::FILE* sheet, std::optional<unsigned> threshold = std::nullopt, bool inverted = false);

// The run's own sheet, input_file.
inline int read_icon_sheet(std::optional<unsigned> threshold, bool inverted)
{
    return read_icon_sheet(input_file, threshold, inverted);
}

}  // namespace icon
