// What a program that draws a host file back as a picture may write over: a BMP or
// a PNG, a new file, an empty one, a device, a FIFO or one of the run's open descriptors
// (/dev/stdout); never a file that is something else,
// and never a file named as one of the host's, in any letter case, which a user may
// give taking the argument for the input (icn2bmp ../a/qel_sys2.icn).
#pragma once

#include "cli/messages.hpp"

namespace destination {

// 0 when the picture may be written to `path`; else 1 after printing `refused` and
// the line that says what the file is.
int refuse_other_than_bmp(const char* path, const text::Message& refused);

// Whether the picture written to `path` is a PNG: its name ends in ".png", in any
// letter case; every other name gets a BMP.
bool names_png(const char* path);

}  // namespace destination
