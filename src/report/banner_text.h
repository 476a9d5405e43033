// The texts of the title banner that heads the screen and the report file: the title, a rule
// under it, the maker's credit with the program's date, and where the maker's boards can be
// reached.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quorvane {

inline constexpr std::string_view kTitle = "Quorvane List Utility Version 3.0";
inline constexpr std::string_view kDateText = "5th February 1992";
inline constexpr std::string_view kCredit = "Copyright (C) Orrin Flackwell, Saltmarsh Software, ";
inline constexpr std::string_view kContact1 =
    "    Saltmarsh Exchange: VirtualNET 1433, WWIVnet 14433, WWIVlink 733";
inline constexpr std::string_view kContact2 =
    "    The Brackwater Landing BBS - VirtualNET 1432, WWIVnet 14432, WWIVlink 2732";
static_assert(kContact1.size() == 68 && kContact2.size() == 78);

/// The seven banner lines, without line ends: the title, its rule of "=", a blank line, the
/// credit with `date`, the two contact lines and a blank line.
std::array<std::string, 7> banner_lines(std::string_view title, std::string_view date);

/// The banner as the report file holds it: the seven lines, each ending CR LF.
std::string banner_file_text(std::string_view title, std::string_view date);

}  // namespace quorvane
