// The command-line argument and the names of the area's two files taken from it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace quorvane {

/// The words after the program name joined with single blanks, less the blanks (byte 32) at
/// its start; nothing else is changed.
std::string command_argument(std::span<const char* const> words);

/// True when the argument's last four bytes are ".DAT" in any letter case.
bool names_header_file(std::string_view argument);

/// True when `name` ends in ".DAT" or ".bin" in any letter case: the name of a message area's
/// header or text file, which a list's file never has.
bool names_area_file(std::string_view name);

/// The text file beside the header file: its name cut at the first "." of its last path
/// component, as `platform` cuts paths, then ".bin" ("../AREA1.DAT" gives "../AREA1.bin",
/// ".DAT" gives ".bin").
std::string text_file_name(std::string_view header_name, const Platform& platform);

}  // namespace quorvane
