// What bmp2icn tells on standard error after a sheet was read whole and converted:
// the warnings made from the facts its reading gathered (sheet_facts.hpp), each with
// its counts, its first pixel and a command that fixes it, and the notes.
#pragma once

namespace icon {

// The warnings and notes about the sheet just converted into system_icon_image and
// boot_icon_image.
void tell_about_sheet();

}  // namespace icon
