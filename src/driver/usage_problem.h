// What the usage diagnostic says is wrong with the words given, so that the user knows what
// to type instead: a name that is not a header file's, a directory, several areas at once.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace quorvane {

/// For an argument that does not name a header file: "../msgs: is a directory, name the area's
/// .DAT file" or "AREA1: the name must end in .DAT"; empty for the empty argument, which names
/// nothing (the usage line alone says what to give).
std::string not_a_header_name(std::string_view argument, const Platform& platform);

/// For several areas given where one is taken (`one_only` says so: "one area at a time"):
/// "ONE_ONLY, N given" and a hint that fits the words. When each names a header file (as a
/// shell's expansion of *.DAT gives them), the hint is to name one, or to list them all in a
/// list run's format that takes several areas; otherwise a name holding blanks was likely
/// split into words, and the hint is to quote it.
std::string several_areas(std::string_view one_only, std::span<const std::string> areas);

}  // namespace quorvane
