// The names of the host's files, the ones bmp2icn and bmp2lgo write and icn2bmp and
// lgo2bmp read back, in the current directory.
#pragma once

#include <array>

namespace host_files {

inline constexpr const char* system_icons = "qel_sys2.icn";
inline constexpr const char* boot_icons = "qel_sys5.ic2";
inline constexpr const char* logo = "qel_sys4.lgo";

inline constexpr std::array all{system_icons, boot_icons, logo};

}  // namespace host_files
